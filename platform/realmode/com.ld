/* A DOS .COM image: one segment, loaded at offset 100h after the PSP.
   Code, constants and data are stored in the file; the zeroed data and
   the stack follow the image in the same 64 KB segment. The link makes an
   ELF file (ld collects unused sections only there) that objcopy turns
   into the flat image. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)

SECTIONS
{
    . = 0x100;
    .text : {
        *(.text.start)
        *(.text .text.*)
    }
    .rodata : { *(.rodata .rodata.*) }
    .data : {
        *(.data .data.*)
        . = ALIGN(4);
        __init_array_start = .;
        KEEP(*(SORT(.init_array.*)))
        KEEP(*(.init_array))
        __init_array_end = .;
    }
    __image_end = .;
    .bss (NOLOAD) : {
        . = ALIGN(4);
        __bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        . = ALIGN(4);
        __bss_end = .;
    }
    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.gnu*) }
}

/* 24 KB is the size the program promises to stay under on disk. */
ASSERT(__image_end - 0x100 <= 24576, "the .COM image is over 24 KB")
/* The stack needs room between the zeroed data and the top of the segment. */
ASSERT(__bss_end <= 0xE000, "data and stack do not fit in one segment")
