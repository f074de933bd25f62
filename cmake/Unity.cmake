# Unity build: a target's sources compiled a few at a time in one unit, so the Qt and GoogleTest headers they
# share are read once per unit instead of once per source. The units name their sources by a path relative to
# the project (CMake's own unity files use absolute ones), so a clone in another folder compiles the same text
# and hits the compiler cache.
option(VARNETTA_UNITY "Compile the interface and the test programs a few sources per unit" ON)
set(VARNETTA_UNITY_SIZE 8 CACHE STRING "Sources per unit of the unity build")
# The program's own libraries take units too unless this is off (a source per object, for editing one source at a
# time). The file-call check (scripts/check-file-calls.sh) tells the sources of a unit's object apart by the line
# of each call in the debug information.
option(VARNETTA_UNITY_PROGRAM "Compile the program's own libraries a few sources per unit too" ON)

# Call after every source of the target is added. Sources outside the project (generated ones) stay apart.
# PROGRAM marks a library the program is linked from: it takes units only with VARNETTA_UNITY_PROGRAM.
# With WRAP_TESTS, a test file (*_test.cpp) goes into a namespace of its own inside its unit: test files name
# their helpers freely (build, post, click...), and what one file keeps to itself must not meet another's. Its
# includes are read first, outside the namespace, so the file's own includes find them done.
function(varnetta_unity target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "WRAP_TESTS;PROGRAM" "" "")
  if(NOT VARNETTA_UNITY OR (arg_PROGRAM AND NOT VARNETTA_UNITY_PROGRAM))
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  set(picked)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$" OR source MATCHES "^\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE path)
    cmake_path(IS_PREFIX PROJECT_BINARY_DIR ${path} generated)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${path} ours)
    if(ours AND NOT generated)
      list(APPEND picked ${path})
    endif()
  endforeach()
  list(SORT picked)
  list(LENGTH picked count)
  if(count LESS 2)
    return()
  endif()
  set(units)
  set(content "")
  set(index 0)
  set(in_unit 0)
  foreach(path IN LISTS picked)
    cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
    if(arg_WRAP_TESTS AND path MATCHES "_test\\.cpp$")
      varnetta_unity_preamble(${path} preamble)
      string(MAKE_C_IDENTIFIER "${relative}" space)
      string(APPEND content "${preamble}namespace unity_${space} {\n#include \"${relative}\"\n}\n")
    else()
      string(APPEND content "#include \"${relative}\"\n")
    endif()
    math(EXPR in_unit "${in_unit} + 1")
    if(in_unit EQUAL VARNETTA_UNITY_SIZE)
      varnetta_unity_write(${target} ${index} "${content}" units)
      math(EXPR index "${index} + 1")
      set(content "")
      set(in_unit 0)
    endif()
  endforeach()
  if(in_unit GREATER 0)
    varnetta_unity_write(${target} ${index} "${content}" units)
  endif()
  set_source_files_properties(${picked} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${units})
  # The units find their sources through the project folder.
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  # gcc takes a source included by a unit for a header, and a type of its own anonymous namespace used by a
  # named one for a fault; in its own unit it is not.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# Written only when its text changes, so a new configure does not recompile the units.
function(varnetta_unity_write target index content units_var)
  set(unit ${CMAKE_CURRENT_BINARY_DIR}/unity/${target}_${index}.cpp)
  file(CONFIGURE OUTPUT ${unit} CONTENT "${content}" @ONLY)
  set(${units_var} ${${units_var}} ${unit} PARENT_SCOPE)
endfunction()

# A source's #include lines and one-line #defines; a quoted include found beside the source is named from the
# project folder. A change to the source configures again, so a new include is read first too.
function(varnetta_unity_preamble path out_var)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
  cmake_path(GET path PARENT_PATH folder)
  file(STRINGS ${path} lines REGEX "^#(include|define) ")
  set(preamble "")
  foreach(line IN LISTS lines)
    set(beside "")
    if(line MATCHES "^#include \"([^\"]+)\"")
      set(beside ${folder}/${CMAKE_MATCH_1})
    endif()
    if(beside AND EXISTS ${beside})
      cmake_path(NORMAL_PATH beside)
      cmake_path(RELATIVE_PATH beside BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
      string(APPEND preamble "#include \"${beside}\"\n")
    elseif(NOT line MATCHES "\\\\$")
      string(APPEND preamble "${line}\n")
    endif()
  endforeach()
  set(${out_var} "${preamble}" PARENT_SCOPE)
endfunction()
