#include "inspect_run.h"

#include "cmdu_frame.h"
#include "inspection.h"
#include "reassembly.h"

namespace corvex::tool {

int inspect_capture(Capture &capture, const InspectOptions &options, const std::string &input,
                    std::FILE *out, std::FILE *err) {
    Sink sink(out, options.flush_each_message);
    const std::unique_ptr<Report> report = make_report(options.style, sink);
    Reassembly reassembly;
    Inspector inspector;
    Counts counts;
    bool failed = false;
    auto take = [&](const Message &message) {
        const Inspection &inspection = inspector.inspect(message);
        if (options.failed_only && inspection.clean()) return;
        if (options.tlv && !inspection.carries(*options.tlv)) return;
        failed = failed || !inspection.clean();
        report->message(inspection);
    };

    Packet packet;
    Capture::Read read;
    while ((read = capture.next(packet)) == Capture::Read::packet) {
        ++counts.packets;
        const auto fragment = parse_cmdu_frame(packet.link_type, packet.data);
        if (!fragment) continue;
        ++counts.frames;
        for (const Message &message : reassembly.add(*fragment, packet)) take(message);
    }
    for (const Message &message : reassembly.finish()) take(message);
    report->finish(counts);
    sink.flush();

    if (read == Capture::Read::error) {
        std::fprintf(err, "corvex: %s: %s\n", input.c_str(), capture.error().c_str());
        return kUnreadable;
    }
    return failed ? kSomeFailed : kAllClean;
}

}  // namespace corvex::tool
