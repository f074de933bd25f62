# Warnings for our own targets; third-party headers come in as system includes.
function(varnetta_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow=local -Wno-unused-parameter)
  if(VARNETTA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
