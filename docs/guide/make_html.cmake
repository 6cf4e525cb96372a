# The guide as one HTML page, for reading installed: cmark's HTML of the
# Markdown inside a plain page with the guide's first heading as its title.
#   cmake -DCMARK=... -DGUIDE=docs/guide.md -DOUTPUT=guide.html -P make_html.cmake
execute_process(COMMAND ${CMARK} --to html ${GUIDE}
  OUTPUT_VARIABLE body RESULT_VARIABLE status ERROR_VARIABLE error)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmark failed on ${GUIDE}: ${error}")
endif()
file(STRINGS ${GUIDE} first_heading REGEX "^# " LIMIT_COUNT 1)
string(REGEX REPLACE "^# " "" title "${first_heading}")
file(WRITE ${OUTPUT}.new "<!DOCTYPE html>
<html lang=\"en\">
<head>
<meta charset=\"utf-8\">
<title>${title}</title>
<style>
body { max-width: 52em; margin: 2em auto; padding: 0 1em; font-family: sans-serif; line-height: 1.45; }
pre { background: #f4f4f4; padding: 0.6em; overflow-x: auto; }
code { font-size: 92%; }
</style>
</head>
<body>
${body}</body>
</html>
")
file(RENAME ${OUTPUT}.new ${OUTPUT})
