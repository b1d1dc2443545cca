# The Linux programs hardened as distributions build theirs:
# - position-independent, so that the kernel loads them at a random address:
#   every object is compiled with -fPIE and every program linked with -pie,
#   but the calculator when it links statically, which links as a static PIE
#   (-static-pie) where the toolchain can (vexlar_link_program);
# - the stack protector (-fstack-protector-strong): a canary on the stack of
#   every function with an array or an address-taken local, checked on
#   return;
# - fortified calls (_FORTIFY_SOURCE, level 3 where the compiler can size
#   objects at run time, else 2): snprintf, memcpy and the like into buffers
#   of known size check that size. It needs optimisation, so only the
#   optimised build types have it, and none with sanitizers, which check the
#   same accesses exactly and miss some behind the fortified wrappers;
# - control-flow protection: -fcf-protection (IBT, shadow stack) on x86-64,
#   -mbranch-protection=standard (BTI, PAC) on 64-bit ARM;
# - read-only relocations, bound at start-up (-z relro -z now);
# - relative relocations packed (-z pack-relative-relocs), where the linker
#   has them: a static PIE relocates itself at start-up, and the packed form
#   is much less to read.
# Each flag is used only where the compiler or linker takes it, checked at
# configure time. Only for ELF programs of GCC and Clang: the Windows
# toolchain gives the Windows program its randomised addresses and
# non-executable data on its own.

option(VEXLAR_HARDENING "Build position-independent programs with the stack protector, fortified calls, \
control-flow protection and read-only relocations" ON)

include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)

set(vexlar_hardened OFF)
if(VEXLAR_HARDENING AND CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set(vexlar_hardened ON)
endif()

# Whether a program that calls the C library links with the link options
# that follow `result_var`; a warning that the linker ignored one (an older
# linker's answer to an unknown -z option) counts as a failure.
function(vexlar_check_link_options result_var)
  set(CMAKE_REQUIRED_FLAGS ${vexlar_check_compile_flags})
  set(CMAKE_REQUIRED_LINK_OPTIONS ${ARGN})
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles("#include <cstdio>\nint main() { std::puts(\"\"); }" ${result_var}
    FAIL_REGEX "ignored" "unused" "unrecognized" "unknown" "not supported")
  if(${result_var})
    message(STATUS "vexlar-calc: links with ${ARGN}")
  else()
    message(STATUS "vexlar-calc: links without ${ARGN}: this toolchain does not take it")
  endif()
endfunction()

set(vexlar_dynamic_object_size_check "
#if !defined(__has_builtin)
#error no __has_builtin
#elif !__has_builtin(__builtin_dynamic_object_size)
#error no __builtin_dynamic_object_size
#endif
")

if(vexlar_hardened)
  # Compile options: only those the compiler takes.
  set(vexlar_hardening_compile_flags -fPIE)
  check_cxx_compiler_flag(-fstack-protector-strong VEXLAR_HAS_STACK_PROTECTOR_STRONG)
  if(VEXLAR_HAS_STACK_PROTECTOR_STRONG)
    list(APPEND vexlar_hardening_compile_flags -fstack-protector-strong)
  endif()
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    check_cxx_compiler_flag(-fcf-protection VEXLAR_HAS_CF_PROTECTION)
    if(VEXLAR_HAS_CF_PROTECTION)
      list(APPEND vexlar_hardening_compile_flags -fcf-protection)
    endif()
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
    check_cxx_compiler_flag(-mbranch-protection=standard VEXLAR_HAS_BRANCH_PROTECTION)
    if(VEXLAR_HAS_BRANCH_PROTECTION)
      list(APPEND vexlar_hardening_compile_flags -mbranch-protection=standard)
    endif()
  endif()
  add_compile_options(${vexlar_hardening_compile_flags})
  set(vexlar_check_compile_flags ${vexlar_hardening_compile_flags})
  string(REPLACE ";" " " vexlar_check_compile_flags "${vexlar_check_compile_flags}")

  if(NOT VEXLAR_SANITIZE AND NOT VEXLAR_FUZZ)
    # Level 3 sizes objects whose size is known only at run time, with
    # __builtin_dynamic_object_size (GCC 12, Clang 9); the C library falls
    # back to level 2 where it does not know level 3. Any definition the
    # compiler makes itself is replaced, so that it cannot warn of a
    # redefinition.
    check_cxx_source_compiles("${vexlar_dynamic_object_size_check}
int main() {}" VEXLAR_HAS_DYNAMIC_OBJECT_SIZE)
    if(VEXLAR_HAS_DYNAMIC_OBJECT_SIZE)
      set(vexlar_fortify_level 3)
    else()
      set(vexlar_fortify_level 2)
    endif()
    set(vexlar_optimised "$<OR:$<CONFIG:Release>,$<CONFIG:RelWithDebInfo>,$<CONFIG:MinSizeRel>>")
    add_compile_options("$<${vexlar_optimised}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=${vexlar_fortify_level}>")
  endif()

  # Link options: -pie for every program but one linked as a static PIE,
  # which is one already (and Clang warns of -pie beside -static-pie).
  add_link_options(
    "$<$<AND:$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>,$<NOT:$<BOOL:$<TARGET_PROPERTY:VEXLAR_STATIC_PIE>>>>:-pie>")
  vexlar_check_link_options(VEXLAR_LINKS_WITH_RELRO_NOW -Wl,-z,relro,-z,now)
  if(VEXLAR_LINKS_WITH_RELRO_NOW)
    add_link_options(-Wl,-z,relro,-z,now)
  endif()
  vexlar_check_link_options(VEXLAR_LINKS_WITH_PACKED_RELOCATIONS -Wl,-z,pack-relative-relocs)
  if(VEXLAR_LINKS_WITH_PACKED_RELOCATIONS)
    add_link_options(-Wl,-z,pack-relative-relocs)
  endif()
endif()

# Writes PROGRAM-build.txt in the build folder, for the package tests: what
# the program `target` was made of and how it was linked, one fact a line:
#   object PATH       each object of the program, its own and those of the
#                     product's libraries (the static libraries of src/)
#   start-file PATH   the C library's start file that it was linked with,
#                     as the compiler finds it
#   packed-relative-relocations   when the linker packs them
function(vexlar_record_program_build target start_file)
  set(objects $<TARGET_OBJECTS:${target}>)
  get_property(libraries DIRECTORY ${PROJECT_SOURCE_DIR}/src PROPERTY BUILDSYSTEM_TARGETS)
  foreach(library IN LISTS libraries)
    get_target_property(type ${library} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      list(APPEND objects $<TARGET_OBJECTS:${library}>)
    endif()
  endforeach()
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${start_file}
    OUTPUT_VARIABLE start_file_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(record "object $<JOIN:${objects},\nobject >\nstart-file ${start_file_path}\n")
  if(VEXLAR_LINKS_WITH_PACKED_RELOCATIONS)
    string(APPEND record "packed-relative-relocations\n")
  endif()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/${target}-build.txt CONTENT "${record}")
endfunction()

# Links the program `target` statically where the toolchain can: as a static
# PIE when the programs are position-independent, else as a plain static
# program; where it cannot, the program links dynamically (as a PIE when
# hardened). Linked statically, the program needs no dynamic loader at
# start-up, nor any library of the system it runs on.
function(vexlar_link_program target)
  # The Windows program links statically through its toolchain file; the
  # page has no linking of its own to choose.
  if(WIN32 OR EMSCRIPTEN)
    return()
  endif()
  # The C library's start file for each way of linking: Scrt1.o for a PIE,
  # crt1.o for a plain program, static or not, rcrt1.o for a static PIE.
  if(vexlar_hardened)
    set(start_file Scrt1.o)
  else()
    set(start_file crt1.o)
  endif()
  if(VEXLAR_STATIC_LINK AND vexlar_hardened)
    # A static PIE needs the compiler to know -static-pie and the C library
    # to bring its start files (rcrt1.o), which not every build of it has.
    vexlar_check_link_options(VEXLAR_CAN_LINK_STATIC_PIE -static-pie)
    if(VEXLAR_CAN_LINK_STATIC_PIE)
      target_link_options(${target} PRIVATE -static-pie)
      set_target_properties(${target} PROPERTIES VEXLAR_STATIC_PIE ON)
      set(start_file rcrt1.o)
    else()
      message(STATUS "vexlar-calc: this toolchain cannot link a static PIE; the program links dynamically")
    endif()
  elseif(VEXLAR_STATIC_LINK)
    set(CMAKE_REQUIRED_LINK_OPTIONS -static)
    check_cxx_source_compiles("#include <cstdio>\nint main() { std::puts(\"\"); }" VEXLAR_CAN_LINK_STATICALLY)
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    if(VEXLAR_CAN_LINK_STATICALLY)
      target_link_options(${target} PRIVATE -static)
    else()
      message(STATUS "vexlar-calc: this toolchain cannot link statically; the program links dynamically")
    endif()
  endif()
  vexlar_record_program_build(${target} ${start_file})
endfunction()
