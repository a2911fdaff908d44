// Runs every entry point of the text and JSON library from 16 threads at once and checks
// that each thread gets the answers one thread got alone: the library's tables and its
// parser must share nothing between calls. Built with ThreadSanitizer, which
// reports any access that races. Each input file is taken both as a wire TLV (when it holds
// a whole one) and as a JSON text; the messages that the JSON texts build are shown,
// validated and detected too.
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <latch>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "corvex/json.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kThreads = 16;
constexpr int kRounds = 1;

// A null result stays std::nullopt while an empty text becomes an empty string, so comparing
// answers tells the two apart. The copy is made before the library's own free.
std::optional<std::string> taken(char *text) {
    if (text == nullptr) return std::nullopt;
    std::string out = text;
    corvex_json_free(text);
    return out;
}

struct TlvAnswer {
    std::optional<std::string> json, json_error, text, text_error, explained, reason;
    corvex_tlv_verdict verdict;
    size_t differs_at;

    bool operator==(const TlvAnswer &) const = default;
};

TlvAnswer answer_tlv(const Bytes &wire) {
    // Value-initialised, so that differs_at compares equal between runs even where the call leaves
    // it alone.
    TlvAnswer a{};
    char *error = nullptr;
    a.json = taken(corvex_tlv_to_json(wire.data(), wire.size(), &error));
    a.json_error = taken(error);
    a.text = taken(corvex_tlv_to_text(wire.data(), wire.size(), 4, &error));
    a.text_error = taken(error);
    a.explained = taken(corvex_tlv_explain(wire.data(), wire.size()));
    char *reason = nullptr;
    a.verdict = corvex_tlv_check(wire.data(), wire.size(), &a.differs_at, &reason);
    a.reason = taken(reason);
    return a;
}

struct MessageAnswer {
    std::optional<std::string> json, text;
    std::array<std::optional<std::string>, 3> reports;  // profile 1, profile 2, detection
    std::array<bool, 2> valid;
    bool detected;
    uint8_t profile, mode;

    bool operator==(const MessageAnswer &) const = default;
};

MessageAnswer answer_message(const Bytes &m) {
    MessageAnswer a{};
    char *error = nullptr;
    a.json = taken(corvex_cmdu_to_json(m.data(), m.size(), &error));
    // This error text is freed but not kept; a failure shows in the answer only as a missing json
    // or text.
    taken(error);
    a.text = taken(corvex_cmdu_to_text(m.data(), m.size(), &error));
    taken(error);
    // Profiles count from 1 and slots from 0: profile 2 fills valid[1] and reports[1], which
    // leaves reports[2] for the detection.
    for (uint8_t profile = 1; profile <= 2; ++profile) {
        char *report = nullptr;
        a.valid[profile - 1] = corvex_cmdu_validate(m.data(), m.size(), profile, &report);
        a.reports[profile - 1] = taken(report);
    }
    char *report = nullptr;
    a.detected = corvex_cmdu_detect_profile(m.data(), m.size(), &a.profile, &a.mode, &report);
    a.reports[2] = taken(report);
    return a;
}

struct JsonAnswer {
    std::optional<Bytes> tlv;
    std::optional<std::string> tlv_error;
    std::vector<Bytes> frames;
    std::optional<std::string> frames_error;
    std::optional<MessageAnswer> message;

    bool operator==(const JsonAnswer &) const = default;
};

JsonAnswer answer_json(const std::string &text) {
    JsonAnswer a{};
    uint8_t *tlv = nullptr;
    size_t size = 0;
    char *error = nullptr;
    // The bytes are copied while the library's block still exists; the free below runs on both
    // outcomes.
    if (corvex_tlv_from_json(text.data(), text.size(), &tlv, &size, &error)) {
        a.tlv = Bytes(tlv, tlv + size);
    }
    corvex_json_free(tlv);
    a.tlv_error = taken(error);
    uint8_t *bytes = nullptr;
    size_t *sizes = nullptr;
    size_t count = 0;
    if (corvex_cmdu_from_json(text.data(), text.size(), 0, &bytes, &sizes, &count, &error)) {
        // The frames lie back to back in one block: sizes 60 and 40 give the ranges 0 to 60 and 60
        // to 100. The offset must grow before i does, or it would add the next frame's size.
        for (size_t i = 0, at = 0; i < count; at += sizes[i], ++i) {
            a.frames.emplace_back(bytes + at, bytes + at + sizes[i]);
        }
        a.message = answer_message(a.frames[0]);
    }
    corvex_json_free(bytes);
    corvex_json_free(sizes);
    a.frames_error = taken(error);
    return a;
}

struct Input {
    std::optional<Bytes> tlv;  // the whole TLV at its start, when there is one
    std::string text;
};

std::vector<Input> read_inputs(int count, char **paths) {
    std::vector<Input> inputs;
    for (int i = 0; i < count; ++i) {
        // A file that cannot be opened reads as no bytes and still gives an input, with an empty
        // text and no TLV.
        std::ifstream file(paths[i], std::ios::binary);
        const Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        Input in{std::nullopt, std::string(bytes.begin(), bytes.end())};
        if (bytes.size() >= 3) {
            // A type byte and a big-endian length of two bytes precede the value: 0b 00 04 makes 3
            // + 4 = 7 bytes. What follows the TLV stays in the text only.
            const size_t size = 3 + (size_t{bytes[1]} << 8 | bytes[2]);
            if (size <= bytes.size()) in.tlv = Bytes(bytes.data(), bytes.data() + size);
        }
        inputs.push_back(std::move(in));
    }
    return inputs;
}

struct Answers {
    std::optional<TlvAnswer> tlv;
    JsonAnswer json;

    bool operator==(const Answers &) const = default;
};

Answers answer(const Input &in) {
    Answers a{};
    if (in.tlv) a.tlv = answer_tlv(*in.tlv);
    a.json = answer_json(in.text);
    return a;
}

}  // namespace

int main(int argc, char **argv) {
    const std::vector<Input> inputs = read_inputs(argc - 1, argv + 1);
    // Filled before the first thread starts and only read afterwards, so it needs no lock;
    // alone[i] belongs to inputs[i].
    std::vector<Answers> alone;
    alone.reserve(inputs.size());
    size_t messages = 0;
    for (const Input &in : inputs) {
        alone.push_back(answer(in));
        if (alone.back().json.message) ++messages;
    }
    // Without a message the calls in answer_message would not have run at all, so this counts as a
    // failure.
    if (messages == 0) {
        std::printf("json threads: no message was built from %zu inputs\n", inputs.size());
        return 1;
    }

    std::atomic<size_t> wrong{0};
    // Holds the early threads until all 16 exist, so that their calls overlap.
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            // Each thread begins elsewhere, so that different formats run side by side.
            for (int round = 0; round < kRounds; ++round) {
                for (size_t n = 0; n < inputs.size(); ++n) {
                    // With 32 inputs, thread 3 starts at 3 * 32 / 16 = 6 and wraps after 31 to 0,
                    // so it still takes each input once per round.
                    const size_t i = (n + t * inputs.size() / kThreads) % inputs.size();
                    if (!(answer(inputs[i]) == alone[i])) ++wrong;
                }
            }
        });
    }
    // The joins come before wrong is read for the result and before the locals captured by
    // reference go away.
    for (std::thread &thread : threads) thread.join();

    const size_t runs = size_t{kThreads} * kRounds * inputs.size();
    std::printf("json threads: %zu passed, %zu failed\n", runs - wrong, wrong.load());
    return wrong == 0 ? 0 : 1;
}
