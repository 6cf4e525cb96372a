/*
 * Translates SDL's physical key positions into PC keys in two steps: a fixed table gives the name
 * of the key at a position, and key_by_name turns that name into the pc_key. Going through names
 * keeps the key's own data out of this table. Nothing is stored between calls, so the press and
 * the release of one position come out as the same key.
 */
#include "host/sdl/scancodes.h"

#include <string_view>
#include <utility>

namespace host {
namespace {

// Each scan code stands here once, so the order of the entries does not affect the result. Names
// may repeat: SDL_SCANCODE_NONUSHASH, the key beside Enter on ISO keyboards, shares "backslash"
// with SDL_SCANCODE_BACKSLASH. A name has to be spelled as key_by_name knows it, and nothing here
// checks that when compiling.
constexpr std::pair<SDL_Scancode, std::string_view> positions[] = {
    {SDL_SCANCODE_ESCAPE, "esc"},          {SDL_SCANCODE_1, "1"},
    {SDL_SCANCODE_2, "2"},                 {SDL_SCANCODE_3, "3"},
    {SDL_SCANCODE_4, "4"},                 {SDL_SCANCODE_5, "5"},
    {SDL_SCANCODE_6, "6"},                 {SDL_SCANCODE_7, "7"},
    {SDL_SCANCODE_8, "8"},                 {SDL_SCANCODE_9, "9"},
    {SDL_SCANCODE_0, "0"},                 {SDL_SCANCODE_MINUS, "minus"},
    {SDL_SCANCODE_EQUALS, "equals"},       {SDL_SCANCODE_BACKSPACE, "backspace"},
    {SDL_SCANCODE_TAB, "tab"},             {SDL_SCANCODE_Q, "q"},
    {SDL_SCANCODE_W, "w"},                 {SDL_SCANCODE_E, "e"},
    {SDL_SCANCODE_R, "r"},                 {SDL_SCANCODE_T, "t"},
    {SDL_SCANCODE_Y, "y"},                 {SDL_SCANCODE_U, "u"},
    {SDL_SCANCODE_I, "i"},                 {SDL_SCANCODE_O, "o"},
    {SDL_SCANCODE_P, "p"},                 {SDL_SCANCODE_LEFTBRACKET, "lbracket"},
    {SDL_SCANCODE_RIGHTBRACKET, "rbracket"}, {SDL_SCANCODE_RETURN, "enter"},
    {SDL_SCANCODE_LCTRL, "lctrl"},         {SDL_SCANCODE_A, "a"},
    {SDL_SCANCODE_S, "s"},                 {SDL_SCANCODE_D, "d"},
    {SDL_SCANCODE_F, "f"},                 {SDL_SCANCODE_G, "g"},
    {SDL_SCANCODE_H, "h"},                 {SDL_SCANCODE_J, "j"},
    {SDL_SCANCODE_K, "k"},                 {SDL_SCANCODE_L, "l"},
    {SDL_SCANCODE_SEMICOLON, "semicolon"}, {SDL_SCANCODE_APOSTROPHE, "apostrophe"},
    {SDL_SCANCODE_GRAVE, "grave"},         {SDL_SCANCODE_LSHIFT, "lshift"},
    {SDL_SCANCODE_BACKSLASH, "backslash"}, {SDL_SCANCODE_Z, "z"},
    {SDL_SCANCODE_X, "x"},                 {SDL_SCANCODE_C, "c"},
    {SDL_SCANCODE_V, "v"},                 {SDL_SCANCODE_B, "b"},
    {SDL_SCANCODE_N, "n"},                 {SDL_SCANCODE_M, "m"},
    {SDL_SCANCODE_COMMA, "comma"},         {SDL_SCANCODE_PERIOD, "period"},
    {SDL_SCANCODE_SLASH, "slash"},         {SDL_SCANCODE_RSHIFT, "rshift"},
    {SDL_SCANCODE_KP_MULTIPLY, "kpmultiply"}, {SDL_SCANCODE_LALT, "lalt"},
    {SDL_SCANCODE_SPACE, "space"},         {SDL_SCANCODE_CAPSLOCK, "capslock"},
    {SDL_SCANCODE_F1, "f1"},               {SDL_SCANCODE_F2, "f2"},
    {SDL_SCANCODE_F3, "f3"},               {SDL_SCANCODE_F4, "f4"},
    {SDL_SCANCODE_F5, "f5"},               {SDL_SCANCODE_F6, "f6"},
    {SDL_SCANCODE_F7, "f7"},               {SDL_SCANCODE_F8, "f8"},
    {SDL_SCANCODE_F9, "f9"},               {SDL_SCANCODE_F10, "f10"},
    {SDL_SCANCODE_NUMLOCKCLEAR, "numlock"}, {SDL_SCANCODE_SCROLLLOCK, "scrolllock"},
    {SDL_SCANCODE_KP_7, "kp7"},            {SDL_SCANCODE_KP_8, "kp8"},
    {SDL_SCANCODE_KP_9, "kp9"},            {SDL_SCANCODE_KP_MINUS, "kpminus"},
    {SDL_SCANCODE_KP_4, "kp4"},            {SDL_SCANCODE_KP_5, "kp5"},
    {SDL_SCANCODE_KP_6, "kp6"},            {SDL_SCANCODE_KP_PLUS, "kpplus"},
    {SDL_SCANCODE_KP_1, "kp1"},            {SDL_SCANCODE_KP_2, "kp2"},
    {SDL_SCANCODE_KP_3, "kp3"},            {SDL_SCANCODE_KP_0, "kp0"},
    {SDL_SCANCODE_KP_PERIOD, "kpperiod"},  {SDL_SCANCODE_NONUSBACKSLASH, "nonusbackslash"},
    {SDL_SCANCODE_F11, "f11"},             {SDL_SCANCODE_F12, "f12"},
    {SDL_SCANCODE_KP_ENTER, "kpenter"},    {SDL_SCANCODE_RCTRL, "rctrl"},
    {SDL_SCANCODE_KP_DIVIDE, "kpdivide"},  {SDL_SCANCODE_PRINTSCREEN, "printscreen"},
    {SDL_SCANCODE_RALT, "ralt"},           {SDL_SCANCODE_HOME, "home"},
    {SDL_SCANCODE_UP, "up"},               {SDL_SCANCODE_PAGEUP, "pageup"},
    {SDL_SCANCODE_LEFT, "left"},           {SDL_SCANCODE_RIGHT, "right"},
    {SDL_SCANCODE_END, "end"},             {SDL_SCANCODE_DOWN, "down"},
    {SDL_SCANCODE_PAGEDOWN, "pagedown"},   {SDL_SCANCODE_INSERT, "insert"},
    {SDL_SCANCODE_DELETE, "delete"},       {SDL_SCANCODE_LGUI, "lgui"},
    {SDL_SCANCODE_RGUI, "rgui"},           {SDL_SCANCODE_APPLICATION, "menu"},
    {SDL_SCANCODE_PAUSE, "pause"},         {SDL_SCANCODE_NONUSHASH, "backslash"},
};

}  // namespace

// Works by position, not by the letter printed: on a German keyboard the key marked Z sits where a
// US one has Y, so SDL reports SDL_SCANCODE_Y and the result is the key named "y". The program's
// own keyboard layout then decides which character that makes.
std::optional<pc_key> pc_key_at(SDL_Scancode position) {
    // A plain search from the top is enough, as it runs once for a key event and the table is
    // short.
    for (const auto& [scancode, name] : positions) {
        if (scancode == position) {
            return key_by_name(name);
        }
    }
    // Positions outside the table, such as SDL_SCANCODE_F13, end here, and the display thread then
    // sends no key event for them.
    return std::nullopt;
}

}  // namespace host
