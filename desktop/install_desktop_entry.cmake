# Runs at install time: writes the desktop entry with the installed program's
# path (the prefix is known only now) and installs it.
# Inputs: SOLVANE_ENTRY_TEMPLATE, SOLVANE_ENTRY_OUT, and SOLVANE_PROGRAM and
# SOLVANE_DATADIR (each relative to the prefix unless absolute).

foreach(name program datadir)
  string(TOUPPER "SOLVANE_${name}" input)
  if(IS_ABSOLUTE "${${input}}")
    set(${name} "${${input}}")
  else()
    set(${name} "${CMAKE_INSTALL_PREFIX}/${${input}}")
  endif()
endforeach()

# A path with characters the Exec key reserves is quoted and escaped twice:
# once for the quoted argument, once for the string value.
if(program MATCHES "^[A-Za-z0-9/._+,:@=-]+$")
  set(SOLVANE_EXEC "${program}")
else()
  string(REPLACE "\\" "\\\\\\\\" quoted "${program}")
  foreach(reserved "\"" "`" "$")
    string(REPLACE "${reserved}" "\\\\${reserved}" quoted "${quoted}")
  endforeach()
  set(SOLVANE_EXEC "\"${quoted}\"")
endif()
string(REPLACE "%" "%%" SOLVANE_EXEC "${SOLVANE_EXEC}")

configure_file("${SOLVANE_ENTRY_TEMPLATE}" "${SOLVANE_ENTRY_OUT}" @ONLY)
file(INSTALL DESTINATION "${datadir}/applications" TYPE FILE FILES "${SOLVANE_ENTRY_OUT}")
