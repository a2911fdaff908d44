// The page of `corvex report`: its template, styles and script (tools/report/, compiled in)
// with the capture's data put in their places.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvex::tool {

// Data larger than this is packed like many fields (FieldBlocks).
inline constexpr size_t kPlainDataSize = 1 << 20;

// The page into `page`: `data` is one JSON object, `fields` the lines of FieldBlocks (packed
// or not); both go inside script elements, where nothing in them can end one. False when
// out of memory.
bool report_page(std::string_view title, std::string_view data, std::string_view fields,
                 bool fields_packed, std::string &page);

// The template's parts, generated from tools/report/ at build time.
extern const std::string_view kReportTemplate;
extern const std::string_view kReportStyle;
extern const std::string_view kReportScript;

}  // namespace corvex::tool
