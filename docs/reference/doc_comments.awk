# Shows a header to Doxygen with its own comments as the documentation: the
# comment at the top of the file documents the file, a comment before a
# declaration documents it, a comment after a member on its line documents
# that member. Comments inside function bodies stay plain comments. The
# headers keep the project's plain // comments; this is the only place that
# knows Doxygen's markers.
#
#   awk -f doc_comments.awk header.h

# Doxygen would read a backslash, an at sign or an HTML-like bracket as
# markup; the headers mean them as plain text.
function escape(text,    out, i, c) {
    out = ""
    for (i = 1; i <= length(text); i++) {
        c = substr(text, i, 1)
        if (index("\\@<>&#%", c) > 0) out = out "\\"
        out = out c
    }
    return out
}

# Follows the braces of one line of code: a brace opened by a namespace,
# record or enum holds declarations; any other holds statements.
function follow_braces(code,    i, c, kind) {
    for (i = 1; i <= length(code); i++) {
        c = substr(code, i, 1)
        if (c == "{") {
            kind = (code ~ /^[ \t]*(namespace|struct|class|union|enum|extern)[ \t]/ ||
                    code ~ /^[ \t]*(struct|class|union)[ \t]*\{/) ? "scope" : "body"
            depth++
            kinds[depth] = kind
            if (kind == "body") bodies++
        } else if (c == "(") {
            parens++
        } else if (c == ")" && parens > 0) {
            parens--
        } else if (c == "}" && depth > 0) {
            if (kinds[depth] == "body") bodies--
            depth--
        }
    }
}

# A member line declaring several names ("int16_t x, y;"): its comment is
# for each of them.
function several_names(code) {
    return depth > 0 && parens == 0 && code !~ /[(]/ &&
           code ~ /^[ \t]*[A-Za-z_][A-Za-z_0-9:<>]*[ \t]+[A-Za-z_0-9]+(\[[^]]*\])?([ \t]*=[^,]*)?[ \t]*,/
}

BEGIN { depth = 0; bodies = 0; parens = 0; file_comment = "none" }

# The top comment documents the file; #pragma once means nothing to Doxygen,
# so its line takes the marker and every line keeps its number.
NR == 1 && /^#pragma once/ {
    print "/// \\file"
    file_comment = "open"
    next
}

{
    line = $0
    # Attributes say nothing to a reader and confuse Doxygen's parser.
    if (line !~ /^[ \t]*\/\//) gsub(/\[\[[a-z_:]+\]\] */, "", line)
    if (bodies > 0) {
        code = line
        sub(/\/\/.*/, "", code)
        follow_braces(code)
        print line
        next
    }
    if (match(line, /^[ \t]*\/\//)) {
        indent = line
        sub(/\/\/.*/, "", indent)
        text = substr(line, RSTART + RLENGTH)
        if (file_comment == "none" && depth == 0) {
            file_comment = "open"
            print indent "/// \\file"
        }
        print indent "///" escape(text)
        next
    }
    if (file_comment == "open") file_comment = "closed"
    if (line !~ /^[ \t]*#/ && line ~ /[^ \t]/) file_comment = "closed"
    at = index(line, "//")
    if (at > 0 && substr(line, 1, at - 1) ~ /"/) {
        print line
        next
    }
    if (at > 0) {
        code = substr(line, 1, at - 1)
        follow_braces(code)
        if (bodies == 0 && several_names(code)) {
            print "/**" escape(substr(line, at + 2)) " */ /**@{*/ " code "/**@}*/"
        } else if (bodies == 0 && code ~ /[;,][ \t]*$/) {
            print code "///<" escape(substr(line, at + 2))
        } else {
            print line
        }
        next
    }
    if (bodies == 0 && several_names(line)) {
        print "/**@{*/ " line " /**@}*/"
        next
    }
    follow_braces(line)
    print line
}
