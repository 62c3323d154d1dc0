# Writes the entries of a library that loads another on first use (x86-64):
#   cmake -DLIST=gdal-functions.txt -DOUT=pvgdal_entries.cpp -DPREFIX=pvgdal
#         -DSONAME=libgdal.so.32 -DLABEL=GDAL -P MakeLazyEntries.cmake
#
# Each listed function gets an exported entry of its own name that jumps
# through its slot. A slot starts at a stub that puts the function's number
# in r11 and goes to the shared resolver; the resolver keeps the argument
# registers (the integer ones, rax for variadic calls, xmm0-7), asks
# PREFIX_resolve (plenvia_lazy::Resolve, LazyLoader.cpp) for the address,
# which also stores it in the slot, and jumps there with the caller's
# arguments and return address. From then on the entry is one indirect jump.
# -DPRELOAD=FILE names a file of the sonames the library brings, one a line,
# those it brings last first (plenvia_add_lazy_library writes it): they are
# loaded one by one before it (LazyLoader.cpp).
foreach(required LIST OUT PREFIX SONAME LABEL)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "MakeLazyEntries.cmake: -D${required}=... is missing")
  endif()
endforeach()
if(NOT PREFIX MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
  message(FATAL_ERROR "MakeLazyEntries.cmake: not a C name: ${PREFIX}")
endif()
# read_names(FILE PATTERN WHAT OUT): the lines of FILE, blank lines and
# "#" comments left out, each of which must match PATTERN (a WHAT).
function(read_names file pattern what out)
  file(STRINGS "${file}" lines)
  set(found)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    if(NOT line MATCHES "${pattern}")
      message(FATAL_ERROR "${file}: not a ${what}: ${line}")
    endif()
    list(APPEND found "${line}")
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

read_names("${LIST}" "^[A-Za-z_][A-Za-z0-9_]*$" "linker name" names)
list(REMOVE_DUPLICATES names)
list(LENGTH names count)
set(preload_table "")
set(preload_count 0)
if(DEFINED PRELOAD AND EXISTS "${PRELOAD}")
  read_names("${PRELOAD}" "^[A-Za-z0-9_.+-]+$" "soname" preload_names)
  foreach(soname IN LISTS preload_names)
    string(APPEND preload_table "    \"${soname}\",\n")
    math(EXPR preload_count "${preload_count} + 1")
  endforeach()
endif()
if(preload_count EQUAL 0)
  set(preload_table "    nullptr,\n")
endif()

set(table "")
set(slots "")
set(entries "")
set(index 0)
foreach(name IN LISTS names)
  string(APPEND table "    \"${name}\",\n")
  string(APPEND slots "    .quad .L${PREFIX}_lazy_${index}\n")
  math(EXPR offset "${index} * 8")
  string(APPEND entries
"    .globl ${name}
    .type ${name}, @function
    .p2align 4
${name}:
    .cfi_startproc
    jmp *${PREFIX}_slots+${offset}(%rip)
    .cfi_endproc
    .size ${name}, .-${name}
.L${PREFIX}_lazy_${index}:
    .cfi_startproc
    movl $${index}, %r11d
    jmp .L${PREFIX}_lazy_common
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

get_filename_component(list_name "${LIST}" NAME)
file(WRITE "${OUT}.tmp"
"// Made by MakeLazyEntries.cmake from ${list_name}; do not edit.
#include \"LazyLoader.h\"

extern \"C\" {
__attribute__((visibility(\"hidden\"))) extern void* ${PREFIX}_slots[];
__attribute__((visibility(\"hidden\"))) void* ${PREFIX}_resolve(unsigned index);
}

namespace {

const char* const names[] = {
${table}};

// The libraries it brings, those it brings last first.
const char* const preload[] = {
${preload_table}};

// Constant-initialized: entries may be called from other libraries' static
// constructors, before this one's have run.
plenvia_lazy::Library library{\"${SONAME}\", \"${LABEL}\", names, ${count}, ${PREFIX}_slots, preload, ${preload_count}};

} // namespace

__attribute__((visibility(\"hidden\"))) plenvia_lazy::Library& ${PREFIX}_library()
{
    return library;
}

extern \"C\" void* ${PREFIX}_resolve(unsigned index)
{
    return plenvia_lazy::Resolve(library, index);
}

asm(R\"(
    .pushsection .data.rel.${PREFIX},\"aw\",@progbits
    .p2align 3
    .globl ${PREFIX}_slots
    .hidden ${PREFIX}_slots
${PREFIX}_slots:
${slots}    .popsection
    .pushsection .text
${entries}
    .p2align 4
.L${PREFIX}_lazy_common:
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
    call ${PREFIX}_resolve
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
