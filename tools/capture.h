// Reads packets through libpcap: pcap and pcapng files, standard input ("-"), a capture held
// in memory, or a live interface with a filter for 1905.1 frames.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

struct pcap;

namespace corvex::tool {

struct Packet {
    uint64_t number = 0;  // 1 for the first packet of the capture
    int64_t seconds = 0;
    uint32_t microseconds = 0;
    uint32_t original_size = 0;     // as it was on the wire
    std::span<const uint8_t> data;  // as the capture kept it: fewer bytes when cut by the snaplen
    int link_type = 0;              // DLT_EN10MB, DLT_LINUX_SLL or DLT_LINUX_SLL2

    bool cut_by_capture() const { return data.size() < original_size; }
};

class Capture {
  public:
    // A file by name ("-" for standard input); on failure null, and `error` says why.
    static std::unique_ptr<Capture> open_file(const std::string &path, std::string &error);
    // A capture held in memory; the bytes must outlive the capture.
    static std::unique_ptr<Capture> open_memory(std::span<const uint8_t> bytes, std::string &error);
    // A live interface, filtered to ethertype 0x893A behind up to two VLAN tags.
    static std::unique_ptr<Capture> open_live(const std::string &interface, std::string &error);

    explicit Capture(pcap *handle) : handle_(handle) {}  // takes the handle over
    ~Capture();
    Capture(const Capture &) = delete;
    Capture &operator=(const Capture &) = delete;

    enum class Read { packet, idle, end, error };
    // The next packet; its data stays valid until the next call. On Read::error, error()
    // says why; the packets before it were whole. A live capture returns Read::idle when no
    // packet came for kIdleMilliseconds.
    Read next(Packet &packet);
    const std::string &error() const { return error_; }

    // Makes a blocked next() return Read::end; safe to call from a signal handler.
    void stop();

  private:
    pcap *handle_;
    uint64_t count_ = 0;
    std::string error_;
};

// How long a live capture waits for a packet before it says it is idle.
inline constexpr int kIdleMilliseconds = 500;
// How long, in microseconds, a live capture waits for the fragments of a message unless told
// otherwise: a receiver gives up on them after a while, and so does the tool.
inline constexpr uint64_t kLivePendingTimeout = 5000000;

// The link types whose frames carry 1905.1 messages in a form this tool reads.
bool readable_link_type(int link_type);

// The filter that live captures use; exposed so that it can be checked.
extern const char *const kLiveFilter;

}  // namespace corvex::tool
