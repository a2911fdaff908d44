// The capture pipeline through its C interface: frames behind every link layer, fragments
// joined whatever their order, what did not come said and never guessed, and the bounds on
// what waits for fragments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "codec.h"
#include "corvex/capture.h"

namespace corvex::testing {
namespace {

// Frames are written as hex text, turned into bytes and fed to a Pipeline, which wraps the C
// handle and drains the messages after each call. Each message is copied into a Got, either from
// the pipeline's view or from a self-contained block, so tests compare plain values whichever way
// it was read. A message is identified by sender, type and mid, and waits in the pipeline until
// its fragments are complete, a bound gives it up or finish hands it out. Packet numbers in the
// expected notes count the frames added, starting at 1.
const std::string kAgent = "02aabbccdd11";
const std::string kController = "02ccddeeff01";
const std::string kMulticast = "0180c2000013";
const std::string kAlMac = "01 0006 02aabbccdd01";
// Type 0 with length 0: the End of message TLV, which the pipeline also appends to messages that
// lack it.
const std::string kEnd = "000000";
// This TLV and the next two differ in their last byte alone, so a joined message shows which
// fragments it holds and in what order.
const std::string kFirst = "01 0006 020000000001";
const std::string kSecond = "01 0006 020000000002";
const std::string kThird = "01 0006 020000000003";

// A 1905.1 header and `tlvs` behind an Ethernet header, padded to the Ethernet minimum as
// a receiver sees it.
Bytes frame(uint16_t type, uint16_t mid, uint8_t fragment, bool last, const std::string &tlvs,
            const std::string &source = kAgent) {
    // The formatted text takes 26 characters and a terminator, so 40 leaves room.
    char header[40];
    // After the ethertype come the 8 header bytes: version, reserved, two of type, two of mid, the
    // fragment id and the flags, where 0x80 marks the last fragment.
    std::snprintf(header, sizeof header, "893a 00 00 %04x %04x %02x %02x", type, mid, fragment,
                  last ? 0x80 : 0x00);
    Bytes f = hex(kController + source + header + tlvs);
    // A fragment with one 9-byte TLV has 14 + 8 + 9 = 31 bytes and gets 29 zeros, which must not
    // turn up in the joined message.
    if (f.size() < 60) f.resize(60, 0);
    return f;
}

std::string mac_text(const uint8_t *mac) {
    // Cooked captures carry no destination address; a fixed word lets such a message be compared
    // as text like the others.
    if (mac == nullptr) return "none";
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2],
                  mac[3], mac[4], mac[5]);
    return text;
}

// A message copied out of the pipeline's storage.
struct Got {
    // The number of the frame that first brought a fragment of this message, not of the one that
    // completed it.
    uint64_t packet = 0;
    int64_t seconds = 0;
    std::string source;
    std::string destination;
    std::string cooked;
    std::vector<uint16_t> vlans;
    std::vector<std::tuple<uint16_t, uint8_t, bool>> tags;  // TPID, priority, drop eligible
    // The 8-byte 1905.1 header and the TLVs, without the link layer in front.
    Bytes bytes;
    std::vector<std::pair<int, uint64_t>> fragments;            // id, packet
    std::vector<std::tuple<unsigned, size_t, size_t>> endings;  // length, bytes and TLVs after
    std::vector<size_t> cut_bytes;
    std::vector<std::tuple<bool, uint32_t, uint32_t>> sizes;  // ended, captured, original
    // Ids of the fragments known to be absent below the highest one expected.
    Bytes missing;
    bool last_fragment_seen = false;
    corvex_capture_completion completion = CORVEX_CAPTURE_WHOLE;
    std::vector<std::string> notes;
    std::vector<std::string> kinds;
    // Runs parallel to `notes` and `kinds`: entry i says whether note i makes the message faulty
    // or is just a remark.
    std::vector<bool> faults;

    // Skips the 8 header bytes, so the message must hold at least those.
    Bytes tlvs() const { return Bytes(bytes.begin() + 8, bytes.end()); }
    // Compares member by member, which is what lets a message read from a block be checked against
    // its view in one step.
    bool operator==(const Got &) const = default;
};

// Used for views and blocks alike. It appends one entry to each of four vectors, so the same index
// means the same fragment in all of them.
void copy_fragment(const corvex_capture_fragment &f, Got &g) {
    g.fragments.emplace_back(f.id, f.packet);
    g.endings.emplace_back(f.end_length, f.bytes_after_end, f.tlvs_after_end);
    g.cut_bytes.push_back(f.cut_bytes);
    g.sizes.emplace_back(f.ended, f.captured_size, f.original_size);
}

Got copied(const corvex_capture_message &m) {
    Got g;
    g.packet = m.packet;
    g.seconds = m.seconds;
    g.source = mac_text(m.source);
    g.destination = mac_text(m.destination);
    // A null text, as for Ethernet, becomes an empty string, which is also what an empty text in a
    // block gives.
    g.cooked = m.cooked != nullptr ? m.cooked : "";
    g.vlans.assign(m.vlan_ids, m.vlan_ids + m.vlan_count);
    for (size_t i = 0; i < m.vlan_count; ++i) {
        g.tags.emplace_back(m.vlan_tpids[i], m.vlan_priorities[i], m.vlan_drop_eligible[i]);
    }
    g.bytes.assign(m.bytes, m.bytes + m.size);
    for (size_t i = 0; i < m.fragment_count; ++i) copy_fragment(m.fragments[i], g);
    g.missing.assign(m.missing, m.missing + m.missing_count);
    g.last_fragment_seen = m.last_fragment_seen;
    g.completion = m.completion;
    for (size_t i = 0; i < m.note_count; ++i) {
        g.notes.emplace_back(m.notes[i].text);
        g.kinds.emplace_back(m.notes[i].kind);
        g.faults.push_back(m.notes[i].fault);
    }
    return g;
}

// A message read back from its block alone, as a caller without the pipeline reads it.
Got from_block(const uint8_t *block, size_t size) {
    corvex_capture_block b;
    // Copied out instead of read through a cast pointer, so the raw bytes need not be treated as
    // an object of this type.
    std::memcpy(&b, block, sizeof b);
    // Offsets count from the start of the block. Lengths are explicit, so no terminator is needed
    // to read a text.
    const auto text = [&](uint64_t at, uint64_t length) {
        EXPECT_LE(at + length, size);
        return std::string(reinterpret_cast<const char *>(block) + at, length);
    };
    // Like `text`, but with a stricter rule: an empty part must have offset 0, and a part with
    // bytes cannot, as the block's own header lies there.
    const auto part = [&](uint64_t at, uint64_t length) {
        EXPECT_LE(at + length, size);
        EXPECT_EQ(at == 0, length == 0) << "offset 0 for an empty part, and only for it";
        return Bytes(block + at, block + at + length);
    };
    Got g;
    g.packet = b.packet;
    g.seconds = b.seconds;
    // A block cannot hold a null pointer, so a flag says whether the address is present; passing
    // null here gives the same "none" as the view.
    g.source = mac_text(b.has_source ? b.source : nullptr);
    g.destination = mac_text(b.has_destination ? b.destination : nullptr);
    g.cooked = text(b.cooked_at, b.cooked_size);
    EXPECT_LE(b.vlan_count, 2U);
    g.vlans.assign(b.vlan_ids, b.vlan_ids + b.vlan_count);
    for (size_t i = 0; i < b.vlan_count; ++i) {
        g.tags.emplace_back(b.vlan_tpids[i], b.vlan_priorities[i], b.vlan_drop_eligible[i]);
    }
    g.bytes = part(b.bytes_at, b.size);
    // The fragment records lie in one run; they are fetched as raw bytes and copied out one by one
    // below.
    const Bytes fragments =
        part(b.fragments_at, b.fragment_count * sizeof(corvex_capture_fragment));
    for (size_t i = 0; i < b.fragment_count; ++i) {
        corvex_capture_fragment f;
        std::memcpy(&f, fragments.data() + i * sizeof f, sizeof f);
        copy_fragment(f, g);
    }
    g.missing = part(b.missing_at, b.missing_count);
    g.last_fragment_seen = b.last_fragment_seen;
    g.completion = static_cast<corvex_capture_completion>(b.completion);
    const Bytes notes = part(b.notes_at, b.note_count * sizeof(corvex_capture_block_note));
    for (size_t i = 0; i < b.note_count; ++i) {
        corvex_capture_block_note n;
        std::memcpy(&n, notes.data() + i * sizeof n, sizeof n);
        // A note record holds offsets into the whole block, not into the run of notes, for its
        // text and its kind.
        g.notes.push_back(text(n.text_at, n.text_size));
        g.kinds.push_back(text(n.kind_at, n.kind_size));
        g.faults.push_back(n.fault);
    }
    return g;
}

// Lets unique_ptr release the C handle, also when an ASSERT leaves a test early.
struct Freed {
    void operator()(corvex_capture *c) const { corvex_capture_free(c); }
};

// Owns one capture handle. Calls that can make messages ready return them at once, so nothing
// handed out is left over for the next call.
class Pipeline {
  public:
    // Messages are taken through their views, or with `blocks` through their blocks.
    explicit Pipeline(corvex_capture_limits limits = {}, bool blocks = false)
        : capture_(corvex_capture_new(&limits)), blocks_(blocks) {}

    // The messages that one frame completes or gives up.
    std::vector<Got> add(const Bytes &f, int64_t seconds = 0, size_t original = 0,
                         int link = CORVEX_LINK_ETHERNET) {
        // An `original` of 0 stands for a frame that was not cut: its own size is passed instead.
        // The microseconds are fixed at 0, so tests that need them call the C interface directly.
        return taken(corvex_capture_add(capture_.get(), f.data(), f.size(),
                                        original != 0 ? original : f.size(), seconds, 0, link));
    }
    std::vector<Got> expire(int64_t seconds) {
        return taken(corvex_capture_expire(capture_.get(), seconds, 0));
    }
    std::vector<Got> finish() { return taken(corvex_capture_finish(capture_.get())); }
    corvex_capture_counts counts() const {
        corvex_capture_counts c{};
        corvex_capture_get_counts(capture_.get(), &c);
        return c;
    }

  private:
    // Takes the number of messages a call announced and drains them, checking that just as many
    // come out.
    std::vector<Got> taken(size_t ready) {
        std::vector<Got> out;
        if (blocks_) {
            while (std::optional<Got> g = block()) out.push_back(std::move(*g));
        }
        // Also runs after the blocks are taken: a message handed out by its block must not come
        // again as a view, or the count would exceed `ready`.
        while (const corvex_capture_message *m = corvex_capture_next(capture_.get())) {
            out.push_back(copied(*m));
        }
        EXPECT_EQ(out.size(), ready) << "as many messages handed out as announced";
        return out;
    }

    // The next message by its block, asked for first with no room and then with too little.
    std::optional<Got> block() {
        // Asking with no room returns the size needed and leaves the message waiting; 0 means
        // there is none.
        const size_t size = corvex_capture_next_block(capture_.get(), nullptr, 0);
        if (size == 0) return std::nullopt;
        EXPECT_GE(size, sizeof(corvex_capture_block));
        // Whole 8-byte words, rounded up: a block of 100 bytes gets 13 words, or 104 bytes. The
        // fill pattern makes a stray write visible.
        std::vector<uint64_t> room(size / 8 + 1, 0xEEEEEEEEEEEEEEEE);  // aligned as malloc's
        auto *at = reinterpret_cast<uint8_t *>(room.data());
        // One byte short: the call still returns the full size but must neither write nor use up
        // the message, since the next call asks for the same one.
        EXPECT_EQ(corvex_capture_next_block(capture_.get(), at, size - 1), size);
        EXPECT_TRUE(std::all_of(room.begin(), room.end(), [](uint64_t w) {
            return w == 0xEEEEEEEEEEEEEEEE;
        })) << "a block too small is left untouched";
        // With exactly enough room the block is written and the message is taken.
        EXPECT_EQ(corvex_capture_next_block(capture_.get(), at, size), size);
        return from_block(at, size);
    }

    std::unique_ptr<corvex_capture, Freed> capture_;
    bool blocks_;
};

// Every message the frames make, those left at the end included.
std::vector<Got> reassemble(const std::vector<Bytes> &frames, corvex_capture_limits limits = {},
                            bool blocks = false) {
    Pipeline p(limits, blocks);
    std::vector<Got> out;
    for (const Bytes &f : frames) {
        for (Got &g : p.add(f)) out.push_back(std::move(g));
    }
    // Has to follow the last frame: what is still waiting comes out here, after the messages that
    // were completed or given up on the way.
    for (Got &g : p.finish()) out.push_back(std::move(g));
    return out;
}

TEST(CaptureFrames, FindTheMessageBehindEveryLinkLayer) {
    // The flags byte c0 is 0x80 for the last fragment plus 0x40 for the relay flag. The leading
    // 893a is the ethertype, which the cooked v2 rows cut off with substr(4) because that header
    // carries the protocol itself.
    const std::string cmdu = "893a 00 00 0002 1234 00 c0" + kAlMac + kEnd;
    struct Case {
        const char *what;
        int link;
        std::string bytes;
        // Just the ids, the low 12 bits of each tag: 2064 gives 0x064, or 100, and its priority of
        // 1 is not part of it. The outer tag comes first.
        std::vector<uint16_t> vlans;
        const char *destination;
        // Empty for Ethernet. Cooked headers say how the packet travelled instead of naming a
        // destination: 1 reads as multicast, 4 as sent by us and 0 as to us.
        const char *cooked;
    } cases[] = {
        {"Ethernet", CORVEX_LINK_ETHERNET, kMulticast + kAgent + cmdu, {}, "01:80:c2:00:00:13", ""},
        {"one 802.1Q tag",
         CORVEX_LINK_ETHERNET,
         kMulticast + kAgent + "8100 2064" + cmdu,
         {100},
         "01:80:c2:00:00:13",
         ""},
        {"two tags",
         CORVEX_LINK_ETHERNET,
         kMulticast + kAgent + "88a8 000a 8100 0014" + cmdu,
         {10, 20},
         "01:80:c2:00:00:13",
         ""},
        {"cooked v1",
         CORVEX_LINK_LINUX_SLL,
         "0002 0001 0006" + kAgent + "0000" + cmdu,
         {},
         "none",
         "multicast"},
        {"cooked v2",
         CORVEX_LINK_LINUX_SLL2,
         "893a 0000 00000003 0001 04 06" + kAgent + "0000" + cmdu.substr(4),
         {},
         "none",
         "sent by us"},
        {"cooked v2 with a tag",
         CORVEX_LINK_LINUX_SLL2,
         "8100 0000 00000003 0001 00 06" + kAgent + "0000 0064 893a" + cmdu.substr(4),
         {100},
         "none",
         "to us"},
    };
    for (const Case &c : cases) {
        Pipeline p;
        const auto got = p.add(hex(c.bytes), 0, 0, c.link);
        ASSERT_EQ(got.size(), 1U) << c.what;
        const Got &m = got[0];
        EXPECT_EQ(m.source, "02:aa:bb:cc:dd:11") << c.what;
        EXPECT_EQ(m.destination, c.destination) << c.what;
        EXPECT_EQ(m.cooked, c.cooked) << c.what;
        EXPECT_EQ(m.vlans, c.vlans) << c.what;
        // The same bytes for each row, because the link header and the tags are gone by now.
        EXPECT_EQ(m.bytes, hex("00 00 0002 1234 00 c0 01 0006 02aabbccdd01 000000"))
            << c.what << ": the relay flag kept, the last-fragment flag set";
        EXPECT_TRUE(m.notes.empty()) << c.what;
        EXPECT_EQ(m.endings, (std::vector<std::tuple<unsigned, size_t, size_t>>{{0, 0, 0}}))
            << c.what;
    }
}

TEST(CaptureFrames, OtherTrafficAndShortFramesAreCountedAndPassedOver) {
    // The row with three tags has a complete 1905.1 header behind them; it is passed over because
    // of the third tag, as two are accepted in the test above.
    const struct {
        int link;
        const char *frame;
    } frames[] = {
        {CORVEX_LINK_ETHERNET, "0180c2000013 02aabbccdd11 0800 4500"},       // IPv4
        {CORVEX_LINK_ETHERNET, "0180c2000013 02aabbccdd11 893a 0000 0002"},  // header cut short
        {CORVEX_LINK_ETHERNET, "0180c2000013 02aabbccdd11 8100 0064"},       // a tag, nothing after
        {CORVEX_LINK_ETHERNET,
         "0180c2000013 02aabbccdd11 8100 0001 8100 0002 8100 0003 893a 0000 0002 0001 0080"},
        {CORVEX_LINK_ETHERNET, "0180c2000013"},  // no ethertype at all
        {CORVEX_LINK_LINUX_SLL2, "893a 0000"},
        {CORVEX_LINK_LINUX_SLL, "0002 0001 0006"},
        {105, "893a 0000 0002 0001 0080 000000"},  // a link type of another kind
        {CORVEX_LINK_ETHERNET, ""},
    };
    Pipeline p;
    for (const auto &f : frames) EXPECT_TRUE(p.add(hex(f.frame), 0, 0, f.link).empty()) << f.frame;
    EXPECT_TRUE(p.finish().empty());
    // `packets` counts what was handed in, the empty frame included; `frames` stays at 0 because
    // none of them held a usable 1905.1 header.
    EXPECT_EQ(p.counts().packets, std::size(frames));
    EXPECT_EQ(p.counts().frames, 0U);
}

TEST(CaptureFrames, KeepOnlyWholeTlvsAndSayWhatFollowsTheirEnd) {
    // A sender's last TLV cut short: left out and said.
    Pipeline p;
    // Written by hand, not with frame(): padding to 60 bytes would add zeros that complete the cut
    // TLV. Its 5 bytes are the 3 of type and length and 2 of the 6 announced.
    Bytes cut = hex(kController + kAgent + "893a 00 00 0002 0001 00 80" + kAlMac + "01 0006 0200");
    const auto got = p.add(cut);
    ASSERT_EQ(got.size(), 1U);
    // The incomplete TLV is gone and an End of message has been added, though the sender sent
    // none.
    EXPECT_EQ(got[0].tlvs(), hex(kAlMac + kEnd));
    EXPECT_EQ(got[0].cut_bytes, std::vector<size_t>{5});
    EXPECT_EQ(got[0].notes, (std::vector<std::string>{
                                "packet 1 ends inside a TLV: its last 5 bytes are left out",
                                "the sender did not close the message with End of message",
                            }));

    // Zeros after End of message are Ethernet padding; a length it declares, and a TLV
    // after it, are what a receiver ignores.
    const auto padded = p.add(frame(2, 2, 0, true, kAlMac + kEnd));
    ASSERT_EQ(padded.size(), 1U);
    EXPECT_EQ(padded[0].tlvs(), hex(kAlMac + kEnd));
    // This frame has 34 bytes of its own and 26 zeros of padding, and the padding must not be
    // reported.
    EXPECT_TRUE(padded[0].notes.empty());
    const auto broken = p.add(frame(2, 3, 0, true, kAlMac + "00 0002 aabb" + kAlMac));
    ASSERT_EQ(broken.size(), 1U);
    EXPECT_EQ(broken[0].tlvs(), hex(kAlMac + kEnd)) << "the message ends where a receiver stops";
    // The declared length 2, then 2 + 9 = 11 bytes after the End header, of which the 9 form one
    // whole TLV. The 15 zeros of padding behind them are not counted.
    EXPECT_EQ(broken[0].endings, (std::vector<std::tuple<unsigned, size_t, size_t>>{{2, 11, 1}}));
    EXPECT_EQ(broken[0].notes,
              (std::vector<std::string>{
                  "packet 3: End of message declares a length of 2, not 0",
                  "packet 3: 11 bytes follow End of message (1 TLV); a receiver ignores them",
              }));
}

TEST(CaptureReassembly, JoinsFragmentsInAnyOrder) {
    std::string all = kFirst;
    all += kSecond;
    all += kThird;
    all += kEnd;
    const Bytes f0 = frame(3, 7, 0, false, kFirst);
    const Bytes f1 = frame(3, 7, 1, false, kSecond);
    const Bytes f2 = frame(3, 7, 2, true, kThird + kEnd);
    // The last-flagged fragment arrives last, first and in the middle, so completion cannot depend
    // on seeing it at the end.
    for (const auto &order : {std::vector<Bytes>{f0, f1, f2}, std::vector<Bytes>{f2, f0, f1},
                              std::vector<Bytes>{f1, f2, f0}}) {
        const auto messages = reassemble(order);
        ASSERT_EQ(messages.size(), 1U);
        const Got &m = messages[0];
        EXPECT_EQ(m.completion, CORVEX_CAPTURE_WHOLE);
        EXPECT_EQ(m.packet, 1U) << "the message is dated by the fragment that came first";
        EXPECT_EQ(m.tlvs(), hex(all))
            << "fragment order, not arrival order; the padding of the fragments left out";
        // Bytes 6 and 7 of the header are the fragment id and the flags: id 0 with the last flag
        // set.
        EXPECT_EQ(m.bytes[6], 0) << "the joined header reads as one unfragmented message";
        EXPECT_EQ(m.bytes[7], 0x80);
        EXPECT_EQ(m.fragments.size(), 3U);
        EXPECT_TRUE(std::is_sorted(m.fragments.begin(), m.fragments.end()));
        EXPECT_TRUE(m.notes.empty());
    }
}

TEST(CaptureReassembly, ARepeatedFragmentIsNotedAndTheFirstCopyKept) {
    const Bytes f0 = frame(3, 7, 0, false, kFirst);
    const auto messages =
        reassemble({f0, f0, frame(3, 7, 1, false, kSecond), frame(3, 7, 1, true, kThird + kEnd)});
    ASSERT_EQ(messages.size(), 1U);
    const Got &m = messages[0];
    // The second copy of fragment 1 carries the last flag, but it is refused, so the message does
    // not learn where it ends and waits until finish.
    EXPECT_EQ(m.completion, CORVEX_CAPTURE_UNFINISHED) << "the copy flagged last was left out";
    EXPECT_EQ(m.tlvs(), hex(kFirst + kSecond + kEnd));
    // Faults come first and remarks after them. An identical copy and one with other bytes are
    // worded differently, because the second means that something was discarded.
    EXPECT_EQ(m.notes, (std::vector<std::string>{
                           "the fragment flagged last never came",
                           "still waiting for fragments when the capture ended",
                           "fragment 0 came again in packet 2",
                           "fragment 1 came again in packet 4 with other bytes; the first is kept",
                       }));
    EXPECT_EQ(m.faults, (std::vector<bool>{true, true, false, false}))
        << "a repeat alone leaves a message whole";
}

TEST(CaptureReassembly, ARepeatAfterTheLastFragmentIsSaid) {
    Pipeline p;
    // Flagged last with id 1, so from here on fragment 0 is awaited and ids above 1 cannot belong
    // to the message.
    EXPECT_TRUE(p.add(frame(3, 7, 1, true, kThird + kEnd)).empty());
    EXPECT_TRUE(p.add(frame(3, 7, 1, true, kSecond + kEnd)).empty());
    // Id 2 lies beyond the last fragment, id 1. It is left out with a note and does not start a
    // message of its own.
    EXPECT_TRUE(p.add(frame(3, 7, 2, false, kSecond)).empty());
    const auto left = p.finish();
    ASSERT_EQ(left.size(), 1U);
    EXPECT_EQ(left[0].notes, (std::vector<std::string>{
                                 "fragment 0 never came",
                                 "still waiting for fragments when the capture ended",
                                 "fragment 1 came again in packet 2 with other bytes; the "
                                 "first is kept",
                                 "fragment 2 in packet 3 follows the last fragment; left out",
                             }));
}

TEST(CaptureReassembly, AMissingFragmentIsShownNeverGuessed) {
    const auto messages =
        reassemble({frame(3, 7, 0, false, kFirst), frame(3, 7, 2, true, kThird + kEnd)});
    ASSERT_EQ(messages.size(), 1U);
    const Got &m = messages[0];
    EXPECT_EQ(m.completion, CORVEX_CAPTURE_UNFINISHED);
    // Fragment 2 is flagged last, so ids 0 to 2 are expected and the gap at 1 can be named.
    EXPECT_EQ(m.missing, Bytes{1});
    // The fragments on either side of the gap are joined directly, with no filler between them.
    EXPECT_EQ(m.tlvs(), hex(kFirst + kThird + kEnd));
    EXPECT_EQ(m.notes, (std::vector<std::string>{
                           "fragment 1 never came",
                           "still waiting for fragments when the capture ended",
                       }));
    // A kind is a fixed label without the numbers of the text: the text names fragment 1, the kind
    // does not.
    EXPECT_EQ(m.kinds, (std::vector<std::string>{"fragments missing",
                                                 "unfinished at the end of the capture"}));
}

TEST(CaptureReassembly, AFirstFragmentAloneIsClosedAtTheEnd) {
    const auto messages = reassemble({frame(2, 7, 0, false, kFirst)});
    ASSERT_EQ(messages.size(), 1U);
    // Without the last flag the number of fragments is unknown, so the note speaks of the flagged
    // fragment and not of an id.
    EXPECT_FALSE(messages[0].last_fragment_seen);
    EXPECT_EQ(messages[0].tlvs(), hex(kFirst + kEnd)) << "closed like any other message";
    EXPECT_EQ(messages[0].notes[0], "the fragment flagged last never came");
}

TEST(CaptureReassembly, ANewMessageUnderTheSameKeyReplacesTheUnfinishedOne) {
    // Two ways to tell a new message: fragment 0 comes again with other bytes, or fragment 1 is
    // flagged last although fragment 2 is already held. An identical fragment 0 would count as a
    // repeat instead.
    for (const Bytes &newer : {frame(3, 7, 0, true, kSecond + kEnd),  // another first fragment
                               frame(3, 7, 1, true, kThird + kEnd)}) {
        const auto messages =
            reassemble({frame(3, 7, 0, false, kFirst), frame(3, 7, 2, false, kSecond), newer});
        ASSERT_EQ(messages.size(), 2U);
        EXPECT_EQ(messages[0].completion, CORVEX_CAPTURE_REPLACED);
        // Holds packets 1 and 2; the frame that caused the replacement belongs to the new message
        // alone.
        EXPECT_EQ(messages[0].fragments, (std::vector<std::pair<int, uint64_t>>{{0, 1}, {2, 2}}));
        EXPECT_EQ(messages[0].notes.back(),
                  "given up: a new first fragment came with the same sender, type and mid");
        EXPECT_EQ(messages[1].packet, 3U);
    }
}

TEST(CaptureReassembly, SendersAndTypesKeepTheirMessagesApart) {
    const auto messages = reassemble(
        {frame(3, 7, 0, false, kFirst), frame(3, 7, 0, true, kSecond + kEnd, kController),
         frame(4, 7, 0, true, kThird + kEnd), frame(3, 7, 1, true, kThird + kEnd)});
    // All four frames have mid 7. Packets 2 and 3 are whole on arrival and come out first; packet
    // 4 then completes the message that packet 1 began, which therefore stands at index 2.
    ASSERT_EQ(messages.size(), 3U);
    for (const Got &m : messages) EXPECT_TRUE(m.notes.empty());
    EXPECT_EQ(messages[2].fragments.size(), 2U);
}

TEST(CaptureReassembly, ACutByTheSnaplenIsTheCapturesDoingNotTheSenders) {
    const Bytes whole = frame(2, 7, 0, true, kFirst + kEnd);
    // 14 bytes of Ethernet, 8 of header and 5 of the first 9-byte TLV make the 27 in the note.
    const Bytes kept(whole.begin(), whole.begin() + 14 + 8 + 5);
    Pipeline p;
    // Passing 60 as the original size is what tells the pipeline that the capture cut the frame,
    // not the sender.
    const auto messages = p.add(kept, 0, 60);
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].notes,
              std::vector<std::string>{"packet 1 was cut by the capture: 27 of 60 bytes kept"})
        << "no word of a missing End of message";
}

TEST(CaptureFrames, MicrosecondsPastASecondAreCarriedIntoTheSeconds) {
    // A file's microsecond field holds 32 bits, and nothing keeps a writer below a million.
    corvex_capture *p = corvex_capture_new(nullptr);
    const Bytes f = frame(2, 1, 0, true, kEnd);
    // Each row starts at second 100: 2500000 microseconds carry 2 seconds and leave 500000, and
    // UINT32_MAX, 4294967295, carries 4294 and leaves 967295.
    for (const auto &[given, seconds, microseconds] :
         {std::tuple<uint32_t, int64_t, uint32_t>{999999, 100, 999999},
          {2500000, 102, 500000},
          {UINT32_MAX, 100 + 4294, 967295}}) {
        ASSERT_EQ(
            corvex_capture_add(p, f.data(), f.size(), f.size(), 100, given, CORVEX_LINK_ETHERNET),
            1U);
        const corvex_capture_message *m = corvex_capture_next(p);
        EXPECT_EQ(m->seconds, seconds) << given;
        EXPECT_EQ(m->microseconds, microseconds) << given;
    }
    corvex_capture_free(p);
}

// Bounds: a case of each, with what is said of the message given up.
TEST(CaptureBounds, WhatIsGivenUpIsHandedOutAtOnceWithWhatItMissed) {
    // 2000 hex digits are the 1000 bytes that 03e8 announces. Two such TLVs come to 2006 bytes,
    // less than the bound of 3000 below, so the case also needs the pipeline to count more than
    // the TLV bytes it holds.
    const std::string big = "0b 03e8 " + std::string(2000, 'a');  // a 1003-byte TLV
    struct Case {
        const char *what;
        // In order: unfinished messages, bytes held, and age in microseconds. Each case sets one
        // of them and leaves the others at 0.
        corvex_capture_limits limits;
        // Times are in whole seconds. In the case by age, 102 is 2 s after 100 and so beyond the
        // bound of 1.5 s.
        std::vector<std::pair<Bytes, int64_t>> frames;  // and their times
        size_t given_up_by;                             // the frame whose add gives it up
        corvex_capture_completion completion;
        std::string note;
    } cases[] = {
        {"by count",
         {2, 0, 0},
         {{frame(2, 1, 0, false, kFirst), 0},
          {frame(2, 2, 0, false, kFirst), 0},
          {frame(2, 3, 0, false, kFirst), 0}},
         2,
         CORVEX_CAPTURE_TOO_MANY,
         "given up to hold no more than 2 unfinished messages"},
        {"by bytes",
         {0, 3000, 0},
         {{frame(2, 1, 0, false, big), 0}, {frame(2, 2, 1, false, big), 0}},
         1,
         CORVEX_CAPTURE_TOO_LARGE,
         "given up to hold no more than 3000 bytes of unfinished messages"},
        {"by age",
         {0, 0, 1500000},
         {{frame(2, 1, 0, false, kFirst), 100}, {frame(2, 2, 0, true, kEnd), 102}},
         1,
         CORVEX_CAPTURE_TOO_OLD,
         "given up: its fragments did not all come within 1.5 s of the first"},
    };
    for (const Case &c : cases) {
        Pipeline p(c.limits);
        for (size_t i = 0; i < c.frames.size(); ++i) {
            const auto got = p.add(c.frames[i].first, c.frames[i].second);
            // Other frames may complete a message of their own, but none may be given up before
            // the expected one.
            if (i != c.given_up_by) {
                for (const Got &g : got) EXPECT_EQ(g.completion, CORVEX_CAPTURE_WHOLE) << c.what;
                continue;
            }
            ASSERT_FALSE(got.empty()) << c.what;
            // A message given up comes before one completed by the same frame: in the case by age,
            // the second frame is whole itself and follows it.
            const Got &m = got[0];
            EXPECT_EQ(m.packet, 1U) << c.what << ": the oldest goes first";
            EXPECT_EQ(m.completion, c.completion) << c.what;
            // Notes open with what is missing and close with why the message was given up.
            EXPECT_EQ(m.notes.front(), "the fragment flagged last never came") << c.what;
            EXPECT_EQ(m.notes.back(), c.note) << c.what;
            EXPECT_TRUE(m.faults.back()) << c.what;
        }
        // Messages still waiting are not counted as given up; finish has not been called here.
        EXPECT_EQ(p.counts().given_up, 1U) << c.what;
    }
}

TEST(CaptureBounds, AgeCountsOnlyWhenAskedForAndExpiresWithoutFrames) {
    Pipeline files;  // a file's times may be anything: no bound by age unless asked
    EXPECT_TRUE(files.add(frame(2, 1, 0, false, kFirst), 0).empty());
    EXPECT_TRUE(files.add(frame(2, 2, 0, false, kFirst), 1000000).empty());
    EXPECT_TRUE(files.expire(2000000).empty());
    // Both are still there although the times span far more than any usual wait.
    EXPECT_EQ(files.finish().size(), 2U);

    Pipeline live({0, 0, 5000000});
    EXPECT_TRUE(live.add(frame(2, 1, 0, false, kFirst), 100).empty());
    EXPECT_TRUE(live.add(frame(2, 2, 0, false, kFirst), 103).empty());
    EXPECT_TRUE(live.expire(105).empty()) << "5 s exactly is not beyond the bound";
    EXPECT_TRUE(live.expire(90).empty()) << "a clock that goes back gives up nothing";
    // At 106 the first message is 6 s old and goes; the second, begun at 103, is 3 s old and stays
    // until the call at 109.
    const auto first = live.expire(106);
    ASSERT_EQ(first.size(), 1U);
    EXPECT_EQ(first[0].packet, 1U);
    EXPECT_EQ(live.expire(109).size(), 1U);
    EXPECT_EQ(live.counts().pending, 0U);
    EXPECT_TRUE(live.finish().empty());
}

TEST(CaptureBounds, HeldMessagesAndBytesNeverPassTheirBounds) {
    // First fragments that never finish, each one a new message; and one message whose
    // fragment is repeated without end.
    const corvex_capture_limits limits{100, 200000, 0};
    Pipeline p(limits);
    size_t handed_out = 0;
    for (uint16_t mid = 0; mid < 5000; ++mid) {
        handed_out += p.add(frame(2, mid, 0, false, kFirst + kSecond)).size();
        ASSERT_LE(p.counts().pending, limits.max_pending);
        ASSERT_LE(p.counts().pending_bytes, limits.max_pending_bytes);
    }
    // The first 100 messages fit and each later one pushes out the oldest, so 5000 - 100 have been
    // handed out. The byte bound must not have taken more.
    EXPECT_EQ(handed_out, 4900U);
    // Mid 9999 is not used by the loop above, and fragment 1 without the last flag cannot complete
    // a message, so the same frame can be repeated indefinitely.
    const Bytes repeated = frame(2, 9999, 1, false, kFirst);
    for (int i = 0; i < 5000; ++i) {
        handed_out += p.add(repeated).size();
        ASSERT_LE(p.counts().pending_bytes, limits.max_pending_bytes);
    }
    handed_out += p.finish().size();
    // Counts each message handed out, whether it was given up on the way or came from finish.
    EXPECT_EQ(p.counts().messages, handed_out);
    EXPECT_EQ(p.counts().pending, 0U);
    EXPECT_EQ(p.counts().pending_bytes, 0U) << "what is let go is no longer counted";
}

// Whatever comes, in whatever order and however often: every fragment ends in exactly one
// message or in a note of one, and every message is handed out once.
TEST(CaptureReassembly, EveryFragmentEndsInOneMessageWhateverTheOrder) {
    // A fixed seed, and plain remainders instead of a library distribution, give the same frames
    // on each run and platform, so a failing round can be repeated.
    std::mt19937 random(1905);
    for (int round = 0; round < 200; ++round) {
        std::vector<Bytes> frames;
        const int keys = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < 12; ++i) {
            // With 12 frames over at most 3 mids and 4 ids, repeats, gaps and replacements are
            // frequent.
            const auto mid = static_cast<uint16_t>(random() % keys);
            const auto id = static_cast<uint8_t>(random() % 4);
            const bool last = random() % 3 == 0;
            // Two possible contents, so a repeated id sometimes has the same bytes and sometimes
            // others.
            frames.push_back(frame(2, mid, id, last,
                                   (random() % 2 != 0 ? kFirst : kSecond) + (last ? kEnd : "")));
        }
        // Room for 1 to 3 unfinished messages, so with several mids some are also given up for
        // lack of room.
        const corvex_capture_limits limits{1 + random() % 3, 0, 0};
        const auto messages = reassemble(frames, limits);
        std::map<uint64_t, int> packets;  // how often each frame is accounted for
        for (const Got &m : messages) {
            // Frames that were kept are found in the fragment lists; the refused ones are named in
            // notes alone, so those are read below.
            for (const auto &[id, packet] : m.fragments) ++packets[packet];
            for (const std::string &note : m.notes) {
                unsigned id = 0;
                unsigned long long packet = 0;
                // Returns 2 when both numbers were read, whatever follows them, so this matches a
                // plain repeat as well as one with other bytes.
                if (std::sscanf(note.c_str(), "fragment %u came again in packet %llu", &id,
                                &packet) == 2 ||
                    std::sscanf(note.c_str(), "fragment %u in packet %llu follows", &id, &packet) ==
                        2) {
                    ++packets[packet];
                }
            }
            // 8 bytes of header and 3 of End of message are the least a message can have; stopping
            // here also keeps the next line from reading before its start.
            ASSERT_GE(m.bytes.size(), 11U);
            EXPECT_EQ(Bytes(m.bytes.end() - 3, m.bytes.end()), hex(kEnd)) << "closed";
        }
        // Equal sizes mean no frame was lost; the loop after it shows that none was counted twice.
        ASSERT_EQ(packets.size(), frames.size()) << "round " << round;
        for (const auto &[packet, seen] : packets) EXPECT_EQ(seen, 1) << "packet " << packet;
    }
}

}  // namespace
}  // namespace corvex::testing

namespace corvex::testing {
namespace {

TEST(CaptureBlocks, HoldWhatTheMessagesViewsHold) {
    const std::string cmdu = "893a 00 00 0002 1234 00 c0" + kAlMac + kEnd;
    // The Ethernet row varies the tag fields: e00a is priority 7, not drop eligible, id 10, and
    // 3014 is priority 1, drop eligible, id 20.
    const std::vector<std::pair<int, Bytes>> links = {
        {CORVEX_LINK_ETHERNET, hex(kMulticast + kAgent + "88a8 e00a 8100 3014" + cmdu)},
        {CORVEX_LINK_LINUX_SLL, hex("0002 0001 0006" + kAgent + "0000" + cmdu)},
        {CORVEX_LINK_LINUX_SLL2,
         hex("893a 0000 00000003 0001 04 06" + kAgent + "0000" + cmdu.substr(4))},
    };
    for (const auto &[link, f] : links) {
        Pipeline views, blocks({}, true);
        // Each side has a pipeline of its own fed with the same frame, because taking a message
        // from one uses it up.
        EXPECT_EQ(blocks.add(f, 0, 0, link), views.add(f, 0, 0, link)) << link;
    }
    // Notes of every kind, fragments missing, repeated, cut by the capture or the sender.
    const Bytes cut = hex(kController + kAgent + "893a 00 00 0002 0001 00 80" + kAlMac + "0100");
    // Packets 1 to 3 make one message with a repeat and a gap; the cut frame, the one with a
    // declared End length and the lone fragment 1 make one each.
    const std::vector<Bytes> frames = {
        frame(3, 7, 0, false, kFirst),
        frame(3, 7, 0, false, kFirst),
        frame(3, 7, 2, true, kThird + kEnd),
        cut,
        frame(2, 3, 0, true, kAlMac + "00 0002 aabb" + kAlMac),
        frame(2, 8, 1, false, kSecond),
    };
    const auto by_views = reassemble(frames);
    EXPECT_EQ(reassemble(frames, {}, true), by_views);
    // Four messages, as the frames are grouped above; without this the comparison would also pass
    // on two empty lists.
    EXPECT_EQ(by_views.size(), 4U);
}

}  // namespace
}  // namespace corvex::testing
