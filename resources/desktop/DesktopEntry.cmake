# Run by the install: writes the desktop entry with the installed program's full path. A desktop looks the
# program up on its own PATH, which for an install in ~/.local often lacks ~/.local/bin, and then opens no file
# with it. The prefix is the one the install was given (cmake --install --prefix), not the configured one.
#   in: VARNETTA_DESKTOP_IN (the entry with @VARNETTA_EXEC@), VARNETTA_DESKTOP_OUT, CMAKE_INSTALL_PREFIX
set(program "${CMAKE_INSTALL_PREFIX}/bin/varnetta")
# The Exec key's rules: a literal % is doubled; an argument with a reserved character is quoted, with " ` $ and \
# escaped; then, as in every string value, each \ is doubled.
string(REPLACE "%" "%%" exec "${program}")
if(exec MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "\"" "\\\"" exec "${exec}")
  string(REPLACE "`" "\\`" exec "${exec}")
  string(REPLACE "$" "\\$" exec "${exec}")
  set(exec "\"${exec}\"")
  string(REPLACE "\\" "\\\\" exec "${exec}")
endif()
set(VARNETTA_EXEC "${exec}")
configure_file("${VARNETTA_DESKTOP_IN}" "${VARNETTA_DESKTOP_OUT}" @ONLY)
