/*
 * Drives a capture from its first packet to the exit code: each packet goes into the pipeline,
 * whose result says how many messages to take, and these are inspected, filtered and reported in
 * turn. Idle reads expire waiting messages, and the end of input brings out the rest. A failed
 * sink or enough messages shown stops the loop early.
 */
#include "inspect_run.h"

#include <cstring>
#include <ctime>

#include "inspection.h"
#include "message.h"

namespace corvex::tool {

int inspect_capture(Capture &capture, const InspectOptions &options, const std::string &input,
                    std::FILE *out, std::FILE *err) {
    Sink sink(out, options.flush_each_message);
    const std::unique_ptr<Report> report = make_report(options.style, sink);
    Pipeline pipeline(options.limits);
    Inspector inspector(options.style.fields, options.memory, options.style.whole_lists);
    bool failed = false;
    uint64_t shown = 0;
    // Enough was shown, or nothing more can be written.
    auto done = [&] {
        return (options.most_shown != 0 && shown == options.most_shown) || sink.failed();
    };
    Message message;
    // Tests done() before pipeline.next(), so no further message is taken out once the limit is
    // reached.
    auto take = [&](size_t ready) {
        for (; ready != 0 && !done() && pipeline.next(message); --ready) {
            const Inspection &inspection = inspector.inspect(message);
            if (!options.filter.keeps(inspection)) continue;
            // Only messages that pass the filter count towards the exit code.
            failed = failed || !inspection.clean();
            ++shown;
            report->message(inspection);
        }
    };

    Packet packet;
    Capture::Read read = Capture::Read::end;
    while (!done() && (read = capture.next(packet)) != Capture::Read::end &&
           read != Capture::Read::error) {
        if (read == Capture::Read::idle) {
            // No frame for a while: what waited too long is given up all the same.
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            take(pipeline.expire(now.tv_sec, static_cast<uint32_t>(now.tv_nsec / 1000)));
            continue;
        }
        take(pipeline.add(packet.data, packet.original_size, packet.seconds, packet.microseconds,
                          packet.link_type));
    }
    // Stopped on purpose: what is still unfinished is not shown, nor the rest read.
    const bool stopped = done();
    // This also runs after a read error, so what the earlier packets left unfinished is still
    // taken.
    if (!stopped) take(pipeline.finish());
    if (!sink.failed()) {
        const corvex_capture_counts counts = pipeline.counts();
        report->finish({counts.packets, counts.frames});
    }
    if (!sink.finish()) {
        std::fprintf(err, "corvex: cannot write the output: %s\n", std::strerror(sink.error()));
        return kUnreadable;
    }
    // `stopped` was set before the leftovers were taken, so reaching the limit among them does not
    // hide a read error.
    if (!stopped && read == Capture::Read::error) {
        std::fprintf(err, "corvex: %s: %s\n", input.c_str(), capture.error().c_str());
        return kUnreadable;
    }
    return failed ? kSomeFailed : kAllClean;
}

}  // namespace corvex::tool
