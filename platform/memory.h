#pragma once
// The emulated PC's real-mode memory as the library sees it: 1 MiB plus the
// 64 KiB above it, conventional memory with the BIOS data area, the VGA
// window at A000h and the BIOS ROM at F000h. Every access wraps its offset
// inside the segment it names. An access that touches the VGA window goes to
// the emulated adapter and is a service point.

#include <cstdint>

#include "platform/far_ptr.h"

// The byte at p.
uint8_t peek_byte(far_ptr p);
// The little-endian word at p (its second byte wraps in the segment).
uint16_t peek_word(far_ptr p);
// The little-endian double word at p.
uint32_t peek_dword(far_ptr p);
// Stores the byte at p.
void poke_byte(far_ptr p, uint8_t value);
// Stores the word at p, low byte first.
void poke_word(far_ptr p, uint16_t value);
// Stores the double word at p, low byte first.
void poke_dword(far_ptr p, uint32_t value);

// Block moves and fills, ascending like the string instructions; each
// address wraps inside its own segment. A write of 64000 bytes or more into
// video memory by one call counts as a frame shown.
void far_copy(far_ptr destination, far_ptr source, uint32_t bytes);
// Stores value in `bytes` bytes from destination.
void far_fill(far_ptr destination, uint8_t value, uint32_t bytes);
// Stores the word value count times from destination.
void far_fill_words(far_ptr destination, uint16_t value, uint32_t count);
// Stores the double word value count times from destination.
void far_fill_dwords(far_ptr destination, uint32_t value, uint32_t count);
// Copies `bytes` bytes of host memory into the emulated memory.
void far_write(far_ptr destination, const void* source, uint32_t bytes);
// Copies `bytes` bytes of the emulated memory into host memory.
void far_read(void* destination, far_ptr source, uint32_t bytes);

// Direct access to `bytes` bytes of ordinary memory at p for inner loops: a
// host pointer when the range lies inside p's segment and outside the video
// window, else null. Valid until the machine is reset.
uint8_t* far_span(far_ptr p, uint32_t bytes);

// The far heap in conventional memory (paragraph-granular, first fit).
// far_alloc returns far_null when the request does not fit; a block never
// crosses the end of its segment, so a block is at most 65535 bytes.
far_ptr far_alloc(uint32_t bytes);
// Gives back the block that far_alloc returned at block's segment; nothing
// when no block starts there (null among them).
void far_free(far_ptr block);
// The bytes of the far heap in no block.
uint32_t far_heap_free_bytes();

// The live far heap block that holds p: the linear address of its first
// byte and the number of bytes asked for; {0, 0} when p lies in none. The
// graphics library asks it so that drawing through a buffer pointer stays
// inside that buffer.
struct far_block {
    uint32_t linear;  // of the block's first byte
    uint32_t bytes;   // asked for at far_alloc
};
// The block that holds p.
far_block far_block_of(far_ptr p);
