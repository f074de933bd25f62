option(VARNETTA_TSAN "Build with ThreadSanitizer (scripts/tsan.sh)" OFF)
if(VARNETTA_SANITIZE AND VARNETTA_TSAN)
  message(FATAL_ERROR "ThreadSanitizer cannot be combined with AddressSanitizer")
endif()
if(VARNETTA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VARNETTA_TSAN)
  # Optimised a little: the interface tests run several times slower under the sanitizer.
  add_compile_options(-fsanitize=thread -O1 -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(VARNETTA_SANITIZE OR VARNETTA_TSAN)
  # A report needs file and line of each frame, no more: the Debug type's full debug information takes a fifth
  # longer to compile and nearly doubles the objects.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options(-gline-tables-only)
  else()
    add_compile_options(-g1)
  endif()
endif()
# lld links the sanitizer trees' test programs in a third of the CPU time the default linker takes. The install
# script brings it; a machine without it links as before.
if((VARNETTA_SANITIZE OR VARNETTA_TSAN OR VARNETTA_FUZZ) AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  find_program(VARNETTA_LLD ld.lld)
  if(VARNETTA_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
if(VARNETTA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "The fuzz targets need clang")
  endif()
  if(NOT VARNETTA_SANITIZE)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
      -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
  endif()
endif()

# In the sanitizer tree the fuzz targets link its core and kits, whose sources carry the fuzzer's coverage
# counters as well (the test programs that link them run the same code); nothing is compiled twice for them.
function(varnetta_fuzz_coverage target)
  if(VARNETTA_FUZZ AND VARNETTA_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()
