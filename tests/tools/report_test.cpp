// The pieces of `corvex report`'s page: the packed fields a click opens, the data that no
// capture can break out of its script element, and the messages turned into columns.
#include <gtest/gtest.h>
#include <zlib.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "report_fields.h"
#include "report_page.h"
#include "report_timeline.h"

namespace corvex::tool::testing {
namespace {

// Checks the parts a report page is built from by undoing their work and comparing the result with
// what went in. Packed text goes through from_base64 inside unpacked, which then inflates it;
// split cuts the result into messages, and data_element first takes the text out of a finished
// page. FieldBlocks gathers messages through add and gives its lines on finish, report_page sets
// title, data and fields into the page, and split_timeline moves the messages of an analysis into
// columns.
std::string from_base64(std::string_view text) {
    static const std::string kDigits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        if (c == '=') break;
        // Each character adds six bits at the low end, and bits already written out drift off the
        // top. Before the closing = the text must hold nothing but these digits.
        bits = bits << 6 | static_cast<uint32_t>(kDigits.find(c));
        // count is the number of bits not yet written. For "Zg==" the digits 25 and 32 give 1632
        // with count 12; count drops to 4, and 1632 >> 4 is 102, the letter f.
        if ((count += 6) >= 8) {
            count -= 8;
            out += static_cast<char>(bits >> count & 0xFF);
        }
    }
    return out;
}

std::string unpacked(std::string_view base64) {
    const std::string packed = from_base64(base64);
    // Room for 4 MiB, the most this helper can unpack; longer data makes uncompress fail, and the
    // check with it.
    std::string out(4 << 20, '\0');
    // Goes in as the room available and comes back as the number of bytes written, which the
    // resize needs.
    uLongf size = out.size();
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef *>(out.data()), &size,
                         reinterpret_cast<const Bytef *>(packed.data()), packed.size()),
              Z_OK);
    out.resize(size);
    return out;
}

// Gives one part more than there are separators, so text that ends in a separator yields an empty
// last part, and empty text yields one empty part.
std::vector<std::string> split(const std::string &text, char at) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t to; (to = text.find(at, from)) != std::string::npos; from = to + 1) {
        parts.push_back(text.substr(from, to - from));
    }
    parts.push_back(text.substr(from));
    return parts;
}

// The lengths leave 0, 1 and 2 bytes over after groups of three, which means no padding, two signs
// and one. The last case holds a zero byte, so its string needs an explicit length.
TEST(ReportPage, Base64OfEveryRemainder) {
    const struct {
        std::string bytes, text;
    } cases[] = {{"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
                 {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\xff\xfe\x00", 3), "//4A"}};
    for (const auto &c : cases) {
        std::string out;
        append_base64(out, c.bytes);
        EXPECT_EQ(out, c.text) << c.bytes;
    }
}

TEST(ReportPage, FewFieldsStayPlainOneMessageALine) {
    FieldBlocks blocks;
    blocks.add("{\"packet\":1}");
    blocks.add("{\"packet\":2}");
    std::string lines;
    ASSERT_TRUE(blocks.finish(lines));
    EXPECT_FALSE(blocks.packed());
    EXPECT_EQ(lines, "{\"packet\":1}\n{\"packet\":2}\n");
}

TEST(ReportPage, ManyFieldsArePackedAndEachIsFoundInItsBlockAtItsPlace) {
    // Past the plain size after some hundred messages, two blocks and one message more in
    // all: those gathered before the switch are packed like those after it.
    const std::string filler(kPlainFieldsSize / 200, 'x');
    // Builds the text for adding and again for checking. The filler alone is a 200th of the plain
    // size, so 200 messages are sure to pass it.
    const auto json = [&](size_t i) {
        return "{\"packet\":" + std::to_string(i) + ",\"x\":\"" + filler + "\"}";
    };
    FieldBlocks blocks;
    // The bound is inclusive, so a third block is begun and holds a single message.
    for (size_t i = 0; i <= 2 * kMessagesPerBlock; ++i) blocks.add(json(i));
    std::string lines;
    ASSERT_TRUE(blocks.finish(lines));
    EXPECT_TRUE(blocks.packed());
    EXPECT_EQ(blocks.messages(), 2 * kMessagesPerBlock + 1);
    const auto packed = split(lines, '\n');
    ASSERT_EQ(packed.size(), 4U);  // three blocks, then the end of the last line
    EXPECT_EQ(packed[3], "");
    for (size_t b = 0; b < 3; ++b) {
        const auto messages = split(unpacked(packed[b]), '\n');
        // Inside a block newlines stand between messages and not after the last, or split would
        // find one part more. Message n is thus in block n / kMessagesPerBlock at place n %
        // kMessagesPerBlock.
        ASSERT_EQ(messages.size(), b < 2 ? kMessagesPerBlock : 1) << b;
        for (size_t i = 0; i < messages.size(); ++i) {
            // Compared inside EXPECT_TRUE, so a failure prints the block and the place and not two
            // long texts.
            EXPECT_TRUE(messages[i] == json(b * kMessagesPerBlock + i)) << b << " " << i;
        }
    }
}

// The text of one of the page's data elements, as the browser reads it.
std::string data_element(const std::string &page, const std::string &id) {
    const std::string open = "id=\"" + id + "\"";
    // Starts after the bracket that ends the opening tag. The end is the first closing script tag,
    // so an unescaped one in the data would cut the text short and its JSON would no longer parse.
    const size_t at = page.find('>', page.find(open)) + 1;
    return page.substr(at, page.find("</script>", at) - at);
}

TEST(ReportPage, NoCaptureTextEndsTheDataOrTheTitle) {
    const std::string ssid = "</script><script>alert(1)</script><!--";
    const nlohmann::json data = {{"ssid", ssid}};
    std::string page;
    const std::string fields = "{\"ssid\":\"" + ssid + "\"}\n";
    // The two kinds of text need different escapes: the title is HTML, but entities are not
    // decoded inside a script element, so the data needs escapes that a JSON parser undoes.
    ASSERT_TRUE(report_page("<b>&\"capture\"", data.dump(), fields, false, page));
    EXPECT_EQ(page.find("<script>alert"), std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    EXPECT_NE(page.find("&lt;b&gt;&amp;&quot;capture&quot;"), std::string::npos);
    EXPECT_NE(page.find("data-encoding=\"json\""), std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(data_element(page, "corvex-data"))["ssid"], ssid);
    // Parses as one value because the fields hold a single line here.
    EXPECT_EQ(nlohmann::json::parse(data_element(page, "corvex-fields"))["ssid"], ssid);
    EXPECT_NE(page.find("data-encoding=\"json-lines\""), std::string::npos);
    // Every marker is filled: the template's own, and none left over.
    EXPECT_EQ(page.find("@DATA"), std::string::npos);
    EXPECT_EQ(page.find("@SCRIPT@"), std::string::npos);
    EXPECT_NE(page.find(std::string(kReportScript.substr(0, 64))), std::string::npos);
}

TEST(ReportPage, LargeDataIsPackedAndComesBackWhole) {
    // The filler alone is as long as the plain limit, so the names and quotes around it take the
    // data past it.
    const nlohmann::json data = {{"filler", std::string(kPlainDataSize, 'x')}, {"end", "<"}};
    std::string page;
    ASSERT_TRUE(report_page("c", data.dump(), "", true, page));
    EXPECT_NE(page.find("data-encoding=\"deflate\""), std::string::npos);
    // The page's template and script count here too, so the data must have shrunk to less than a
    // quarter.
    EXPECT_LT(page.size(), kPlainDataSize / 4);
    EXPECT_TRUE(unpacked(data_element(page, "corvex-data")) == data.dump());
}

// A lane is one combination of source, destination, type and name. Lanes are numbered by first
// appearance, so the third message shares lane 0 with the first.
TEST(ReportTimeline, MessagesBecomeColumnsWithTheirLanesAndLinks) {
    const std::string analysis = R"({"capture":{"messages":3},"conversations":{"pairs":[],
      "messages":[
        {"packet":4,"time":"2024-05-01T10:00:00.500000Z","source":"02:00:00:00:00:01",
         "destination":"02:00:00:00:01:00","type":32779,"name":"CMDU_AP_METRICS_QUERY","mid":7,
         "role":"request","outcome":"answered","reply":5,"reply_time":0.02},
        {"packet":5,"time":"2024-05-01T10:00:00.520000Z","source":"02:00:00:00:01:00",
         "destination":"02:00:00:00:00:01","type":32780,"name":"CMDU_AP_METRICS_RESPONSE","mid":7,
         "role":"reply","answers":4,"reply_time":0.02},
        {"packet":9,"time":"2024-05-01T10:00:02.000000Z","source":"02:00:00:00:00:01",
         "destination":"02:00:00:00:01:00","type":32779,"name":"CMDU_AP_METRICS_QUERY","mid":8,
         "role":"request","outcome":"unanswered","reply":null}]},"map":{"devices":[]}})";
    std::string timeline;
    // Returns the analysis without its messages and writes their columns to timeline; the pairs
    // and the map must stay behind.
    const auto rest = split_timeline(analysis, timeline);
    ASSERT_TRUE(rest);
    const auto left = nlohmann::json::parse(*rest);
    EXPECT_FALSE(left["conversations"].contains("messages"));
    EXPECT_TRUE(left["conversations"].contains("pairs"));
    EXPECT_TRUE(left.contains("map"));
    const auto t = nlohmann::json::parse(timeline);
    EXPECT_EQ(t["lanes"], nlohmann::json::parse(R"([
        ["02:00:00:00:00:01","02:00:00:00:01:00",32779,"CMDU_AP_METRICS_QUERY"],
        ["02:00:00:00:01:00","02:00:00:00:00:01",32780,"CMDU_AP_METRICS_RESPONSE"]])"));
    EXPECT_EQ(t["lane"], nlohmann::json({0, 1, 0}));
    EXPECT_EQ(t["packet"], nlohmann::json({4, 5, 9}));
    // Microseconds since the first message: from 0.50 s to 0.52 s is 20000, and from 0.5 s to 2.0
    // s is 1500000.
    EXPECT_EQ(t["at"], nlohmann::json({0, 20000, 1500000}));
    EXPECT_EQ(t["mid"], nlohmann::json({7, 7, 8}));
    // Each column holds positions in a list of words. Looking a word up through its position
    // leaves the order of the list free.
    const auto word = [&](const char *list, const char *column, size_t i) {
        return t[list][t[column][i].get<size_t>()];
    };
    EXPECT_EQ(word("roles", "role", 1), "reply");
    EXPECT_EQ(word("outcomes", "outcome", 0), "answered");
    // The reply has no outcome field, which must read as null and not as another message's word.
    EXPECT_TRUE(word("outcomes", "outcome", 1).is_null());
    EXPECT_EQ(word("outcomes", "outcome", 2), "unanswered");
    // 0 stands for no packet, whether the field was null, as in packet 9, or absent, as in packet
    // 5.
    EXPECT_EQ(t["reply"], nlohmann::json({5, 0, 0}));
    EXPECT_EQ(t["answers"], nlohmann::json({0, 4, 0}));
    // A missing time is null and not 0, which would read as a reply without delay.
    EXPECT_EQ(t["reply_time"], nlohmann::json::parse("[0.02,0.02,null]"));
}

// An object without messages, text cut off in the middle and valid JSON that is no object: each
// must give a false result, not an exception.
TEST(ReportTimeline, AReportWithoutMessagesIsRefused) {
    std::string timeline;
    EXPECT_FALSE(split_timeline("{\"conversations\":{}}", timeline));
    EXPECT_FALSE(split_timeline("{\"conversations\":", timeline));
    EXPECT_FALSE(split_timeline("[1,2]", timeline));
}

}  // namespace
}  // namespace corvex::tool::testing
