#pragma once
// Emscripten's C++ library (libc++ of LLVM 14) lacks two C++20 pieces the
// project uses; the web build includes this before every file. Each one
// steps aside where the library has its own.

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

namespace std {

#if !defined(__cpp_lib_bit_cast)
// The bits of `from` as a To, as C++20's std::bit_cast.
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
#endif

// Doubles in from_chars' general form: no leading space or plus sign, the
// value as strtod reads it in the "C" locale, which the web build keeps.
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    if (first == last || isspace(static_cast<unsigned char>(*first)) || *first == '+') {
        return {first, errc::invalid_argument};
    }
    string text(first, last);
    char* end = nullptr;
    errno = 0;
    double parsed = strtod(text.c_str(), &end);
    if (end == text.c_str()) {
        return {first, errc::invalid_argument};
    }
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) {
        return {stop, errc::result_out_of_range};
    }
    value = parsed;
    return {stop, errc{}};
}

}  // namespace std
