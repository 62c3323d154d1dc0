# Writes the entries of libpvgdal.so (x86-64):
#   cmake -DLIST=gdal-functions.txt -DOUT=GdalTrampolines.cpp -P MakeGdalTrampolines.cmake
#
# Each listed function gets an exported entry of its own name that jumps
# through its slot. A slot starts at a stub that puts the function's number
# in r11 and goes to the shared resolver; the resolver keeps the argument
# registers (the integer ones, rax for variadic calls, xmm0-7), asks
# pvgdal_resolve (GdalLoader.cpp) for the address, which also stores it in
# the slot, and jumps there with the caller's arguments and return address.
# From then on the entry is one indirect jump.
file(STRINGS "${LIST}" lines)
set(names)
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  if(NOT line MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "${LIST}: not a linker name: ${line}")
  endif()
  list(APPEND names "${line}")
endforeach()
list(REMOVE_DUPLICATES names)
list(LENGTH names count)

set(table "")
set(slots "")
set(entries "")
set(index 0)
foreach(name IN LISTS names)
  string(APPEND table "    \"${name}\",\n")
  string(APPEND slots "    .quad .Lpvgdal_lazy_${index}\n")
  math(EXPR offset "${index} * 8")
  string(APPEND entries
"    .globl ${name}
    .type ${name}, @function
    .p2align 4
${name}:
    .cfi_startproc
    jmp *pvgdal_slots+${offset}(%rip)
    .cfi_endproc
    .size ${name}, .-${name}
.Lpvgdal_lazy_${index}:
    .cfi_startproc
    movl $${index}, %r11d
    jmp .Lpvgdal_lazy_common
    .cfi_endproc
")
  math(EXPR index "${index} + 1")
endforeach()

set(xmm_save "")
set(xmm_restore "")
foreach(i RANGE 7)
  math(EXPR at "64 + ${i} * 16")
  string(APPEND xmm_save "    movdqu %xmm${i}, ${at}(%rsp)\n")
  string(APPEND xmm_restore "    movdqu ${at}(%rsp), %xmm${i}\n")
endforeach()

file(WRITE "${OUT}.tmp"
"// Made by MakeGdalTrampolines.cmake from gdal-functions.txt; do not edit.
extern \"C\" {
__attribute__((visibility(\"hidden\"))) extern const unsigned pvgdal_count = ${count};
__attribute__((visibility(\"hidden\"))) extern const char* const pvgdal_names[] = {
${table}};
}

asm(R\"(
    .pushsection .data.rel.pvgdal,\"aw\",@progbits
    .p2align 3
    .globl pvgdal_slots
    .hidden pvgdal_slots
pvgdal_slots:
${slots}    .popsection
    .pushsection .text
${entries}
    .p2align 4
.Lpvgdal_lazy_common:
    .cfi_startproc
    pushq %rbp
    .cfi_def_cfa_offset 16
    .cfi_offset %rbp, -16
    movq %rsp, %rbp
    .cfi_def_cfa_register %rbp
    subq $192, %rsp
    movq %rdi, 0(%rsp)
    movq %rsi, 8(%rsp)
    movq %rdx, 16(%rsp)
    movq %rcx, 24(%rsp)
    movq %r8, 32(%rsp)
    movq %r9, 40(%rsp)
    movq %rax, 48(%rsp)
${xmm_save}    movl %r11d, %edi
    call pvgdal_resolve
    movq %rax, %r11
${xmm_restore}    movq 0(%rsp), %rdi
    movq 8(%rsp), %rsi
    movq 16(%rsp), %rdx
    movq 24(%rsp), %rcx
    movq 32(%rsp), %r8
    movq 40(%rsp), %r9
    movq 48(%rsp), %rax
    movq %rbp, %rsp
    popq %rbp
    .cfi_def_cfa %rsp, 8
    jmp *%r11
    .cfi_endproc
    .popsection
)\");
")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
