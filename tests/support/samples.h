// Random records of a format that survive a round trip, with their wire form.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "codec.h"
#include "formats.h"

namespace corvex::testing {

// A random record of the format together with its wire form, retried until the record
// is one the decoder accepts back (some formats send what they cannot receive).
struct Sample {
    Owned<uint8_t> record;
    Bytes wire;
};

inline Sample sample(const FormatCase &format, std::mt19937 &rng) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        Owned<uint8_t> record(format.generate(rng));
        // Records the format refuses or cannot take back are skipped; so is what the
        // library says about them.
        std::optional<Bytes> wire;
        bool decodes = false;
        stderr_of([&] {
            wire = encode(record.get());
            decodes = wire.has_value() && decode(*wire) != nullptr;
        });
        if (decodes) return {std::move(record), std::move(*wire)};
    }
    ADD_FAILURE() << format.name << ": no generated record survives a round trip";
    return {};
}

}  // namespace corvex::testing
