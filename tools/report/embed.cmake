# Writes OUTPUT, a C++ file defining the page's template, styles and script from the files
# beside this one, byte for byte. A script or style that would end its element early is
# refused here rather than found broken in a browser.
file(READ ${DIR}/report.html.in html)
file(READ ${DIR}/report.css css)
file(READ ${DIR}/report.js js)
string(TOLOWER "${js}" lower_js)
string(TOLOWER "${css}" lower_css)
if(lower_js MATCHES "</script" OR lower_css MATCHES "</style")
  message(FATAL_ERROR "report.js or report.css holds the end of its own element")
endif()
set(text "// Generated from tools/report/ by embed.cmake; edit those files instead.\n")
string(APPEND text "#include \"report_page.h\"\n\nnamespace corvex::tool {\nnamespace {\n")
foreach(part IN ITEMS template:report.html.in style:report.css script:report.js)
  string(REPLACE ":" ";" part "${part}")
  list(GET part 0 name)
  list(GET part 1 file)
  file(READ ${DIR}/${file} bytes HEX)
  string(LENGTH "${bytes}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${bytes}")
  string(APPEND text "const char k_${name}[${size} + 1] = {${bytes} 0};\n")
endforeach()
string(APPEND text "}  // namespace\n\n"
  "const std::string_view kReportTemplate(k_template, sizeof k_template - 1);\n"
  "const std::string_view kReportStyle(k_style, sizeof k_style - 1);\n"
  "const std::string_view kReportScript(k_script, sizeof k_script - 1);\n\n"
  "}  // namespace corvex::tool\n")
file(WRITE ${OUTPUT}.new "${text}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
