/* int24_probe(ax, di): issues INT 24h as DOS would, with the information
 * word in AX and the error code in DI, and the other registers holding
 * known values. Returns the answer in AL, plus 100h when any register but
 * AL came back changed. */
    .code16
    .text
    .globl int24_probe
int24_probe:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 20(%esp), %eax
    movl 24(%esp), %edi
    movw %ax, expected_ax
    movw %di, expected_di
    movl %esp, expected_esp
    movl $0x11112222, %ebx
    movl $0x33334444, %ecx
    movl $0x55556666, %edx
    movl $0x7777aaaa, %esi
    movl $0x12340bad, %ebp
    int $0x24
    movb %al, answer
    movzbw answer, %ax
    cmpl expected_esp, %esp
    jne changed
    cmpl $0x11112222, %ebx
    jne changed
    cmpl $0x33334444, %ecx
    jne changed
    cmpl $0x55556666, %edx
    jne changed
    cmpl $0x7777aaaa, %esi
    jne changed
    cmpl $0x12340bad, %ebp
    jne changed
    cmpw expected_di, %di
    jne changed
    movw %ds, %bx
    movw %cs, %cx
    cmpw %bx, %cx
    jne changed
    movw %es, %bx
    cmpw %bx, %cx
    jne changed
    jmp done
changed:
    orw $0x100, %ax
done:
    movzwl %ax, %eax
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    retl

    .bss
expected_esp: .skip 4
expected_ax:  .skip 2
expected_di:  .skip 2
answer:       .skip 1

    .section .note.GNU-stack, "", @progbits
