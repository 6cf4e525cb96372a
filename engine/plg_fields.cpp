/*
 * Takes PLG lines apart with a cursor that each reader moves only on success, so a failed read
 * leaves it in place. Header and vertex lines are read straight from the text; polygon lines are
 * first cut into tokens, which the last two functions turn into numbers.
 */
#include "engine/plg_fields.h"

#include <cctype>
#include <climits>
#include <cstdlib>

bool scan_integer(const char*& text, long& value) {
    char* end = nullptr;
    long result = std::strtol(text, &end, 10);
    // strtol leaves end at the start when it finds no digits; value is then untouched.
    if (end == text) {
        return false;
    }
    value = result;
    text = end;
    return true;
}

bool scan_float(const char*& text, float& value) {
    char* end = nullptr;
    float result = std::strtof(text, &end);
    if (end == text) {
        return false;
    }
    value = result;
    text = end;
    return true;
}

bool skip_word(const char*& text) {
    const char* p = text;
    // isspace takes only unsigned char values or EOF, and a plain char may be negative.
    while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p))) {
        ++p;
    }
    if (*p == '\0') {
        return false;
    }
    while (*p != '\0' && !std::isspace(static_cast<unsigned char>(*p))) {
        ++p;
    }
    text = p;
    return true;
}

bool next_token(const char*& text, char* token, int size) {
    const char* p = text;
    while (*p == ' ') {
        ++p;
    }
    if (*p == '\0') {
        return false;
    }
    int length = 0;
    while (*p != '\0' && *p != ' ') {
        // Characters that do not fit are still passed over, so the next call starts at the next
        // token and not inside this one. size must be at least 1.
        if (length < size - 1) {
            token[length++] = *p;
        }
        ++p;
    }
    token[length] = '\0';
    text = p;
    return true;
}

long decimal_value(const char* token) {
    const char* p = token;
    while (*p == ' ' || *p == '\t') {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // Far beyond any count, index or 16-bit descriptor, and far from LONG_MAX.
    constexpr long ceiling = 1000000000L;
    long value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        if (value > ceiling) {
            value = ceiling;
        }
        ++p;
    }
    return negative ? -value : value;
}

uint16_t decode_color_descriptor(const char* token) {
    if (token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
        unsigned long value = std::strtoul(token + 2, nullptr, 16);
        return static_cast<uint16_t>(value & 0xffffu);
    }
    // A negative number wraps: -1 becomes 0xffff.
    return static_cast<uint16_t>(static_cast<unsigned long>(decimal_value(token)) & 0xffffu);
}
