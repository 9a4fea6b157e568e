/* The resident INT 21h hook of SNAP.COM: before function 07h goes on to
 * DOS, it calls snap_key_wait on a stack of its own with DS = ES = SS =
 * its own segment, then chains to the previous handler with every
 * register as it came. */
#include "hookstack.inc"

    .code16
    .text
    .globl snap_hook
snap_hook:
    cmpb $0x07, %ah
    jne chain
    enter_hook_stack
    call_c snap_key_wait
    leave_hook_stack
chain:
    ljmp *%cs:snap_old_vector

    .data
    .globl snap_old_vector
snap_old_vector: .word 0, 0

    hook_stack_bss

    .section .note.GNU-stack, "", @progbits
