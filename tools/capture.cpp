#include "capture.h"

#include <pcap/pcap.h>

#include <sys/stat.h>

#include <cstdio>

namespace corvex::tool {
namespace {

// A freshly opened handle as a capture, or null (the handle closed) when its link type
// is not one this tool reads.
std::unique_ptr<Capture> checked(pcap *handle, std::string &error) {
    const int link = pcap_datalink(handle);
    if (!readable_link_type(link)) {
        const char *name = pcap_datalink_val_to_name(link);
        error = "link type " + (name != nullptr ? std::string(name) : std::to_string(link)) +
                " is neither Ethernet nor Linux cooked";
        pcap_close(handle);
        return nullptr;
    }
    return std::make_unique<Capture>(handle);
}

}  // namespace

// The vlan keyword moves the filter's offsets past one tag, so each level repeats the test.
const char *const kLiveFilter =
    "ether proto 0x893a or (vlan and (ether proto 0x893a or (vlan and ether proto 0x893a)))";

bool readable_link_type(int link_type) {
    return link_type == DLT_EN10MB || link_type == DLT_LINUX_SLL || link_type == DLT_LINUX_SLL2;
}

std::unique_ptr<Capture> Capture::open_file(const std::string &path, std::string &error) {
    // libpcap opens a directory and fails only on its first read, with a vaguer word.
    struct stat about {};
    if (path != "-" && stat(path.c_str(), &about) == 0 && S_ISDIR(about.st_mode)) {
        error = path + ": is a directory, not a capture file";
        return nullptr;
    }
    char why[PCAP_ERRBUF_SIZE] = "";
    pcap *handle = pcap_open_offline(path.c_str(), why);
    if (handle == nullptr) {
        error = why;
        return nullptr;
    }
    return checked(handle, error);
}

std::unique_ptr<Capture> Capture::open_memory(std::span<const uint8_t> bytes, std::string &error) {
    // fmemopen refuses an empty buffer; an empty capture is refused all the same.
    if (bytes.empty()) {
        error = "empty input";
        return nullptr;
    }
    // Opened for reading only, so the bytes are never written through this pointer.
    std::FILE *file = fmemopen(const_cast<uint8_t *>(bytes.data()), bytes.size(), "rb");
    if (file == nullptr) {
        error = "cannot read the capture from memory";
        return nullptr;
    }
    char why[PCAP_ERRBUF_SIZE] = "";
    pcap *handle = pcap_fopen_offline(file, why);
    if (handle == nullptr) {
        std::fclose(file);
        error = why;
        return nullptr;
    }
    return checked(handle, error);  // the handle owns the file from here on
}

std::unique_ptr<Capture> Capture::open_live(const std::string &interface, std::string &error) {
    char why[PCAP_ERRBUF_SIZE] = "";
    pcap *handle = pcap_create(interface.c_str(), why);
    if (handle == nullptr) {
        error = why;
        return nullptr;
    }
    // 1905.1 neighbours talk to a multicast address that the interface may not listen to.
    pcap_set_promisc(handle, 1);
    pcap_set_snaplen(handle, 65535);
    pcap_set_immediate_mode(handle, 1);
    pcap_set_timeout(handle, kIdleMilliseconds);
    bpf_program filter{};
    if (pcap_activate(handle) < 0 ||
        pcap_compile(handle, &filter, kLiveFilter, 1, PCAP_NETMASK_UNKNOWN) != 0) {
        error = pcap_geterr(handle);
        pcap_close(handle);
        return nullptr;
    }
    const int set = pcap_setfilter(handle, &filter);
    pcap_freecode(&filter);
    if (set != 0) {
        error = pcap_geterr(handle);
        pcap_close(handle);
        return nullptr;
    }
    return checked(handle, error);
}

Capture::~Capture() {
    pcap_close(handle_);
}

Capture::Read Capture::next(Packet &packet) {
    pcap_pkthdr *header = nullptr;
    const uint8_t *data = nullptr;
    for (;;) {
        const int got = pcap_next_ex(handle_, &header, &data);
        if (got == 0) return Read::idle;  // a live capture's read timeout
        if (got == 1) break;
        if (got == PCAP_ERROR) {
            error_ = pcap_geterr(handle_);
            return Read::error;
        }
        return Read::end;  // end of the file, or stop()
    }
    packet.number = ++count_;
    packet.seconds = header->ts.tv_sec;
    packet.microseconds = static_cast<uint32_t>(header->ts.tv_usec);
    packet.original_size = header->len;
    packet.data = {data, header->caplen};
    packet.link_type = pcap_datalink(handle_);
    return Read::packet;
}

void Capture::stop() {
    pcap_breakloop(handle_);
}

}  // namespace corvex::tool
