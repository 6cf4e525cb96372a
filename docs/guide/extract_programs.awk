# Writes the guide's programs out of docs/guide.md, so that the build
# compiles exactly what the guide shows: every ```cpp block whose first line
# is "// NAME.cpp: ..." goes to OUT/NAME.cpp, and NAME is printed. Other
# blocks are fragments and are left alone.
#
#   awk -v out=DIR -f extract_programs.awk docs/guide.md

/^```/ {
    if (file != "") {
        close(file)
        file = ""
        next
    }
    if ($0 == "```cpp") {
        opening = 1
        next
    }
}
opening {
    opening = 0
    if (match($0, /^\/\/ [a-z_0-9]+\.cpp:/)) {
        name = substr($0, 4, RLENGTH - 8)
        file = out "/" name ".cpp"
        print name
        printf "" > file
    }
}
file != "" { print >> file }
