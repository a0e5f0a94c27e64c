# A test program that starts the whole program `program` (lumora or cavitra)
# from a copy of its assembled run folder, under a virtual display and on a
# session bus of its own; `quiet_seconds` is its time in the sanitizer build
# on a quiet machine (set_test_time_limit). The remaining arguments
# are the test's sources; the run folder's path reaches them as
# LUMORA_RUN_DIR or CAVITRA_RUN_DIR.
function(add_started_program_test name program quiet_seconds)
  string(TOUPPER ${program} PROGRAM)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE ${program}_started_program_main)
  target_compile_definitions(${name} PRIVATE ${PROGRAM}_RUN_DIR="${${PROGRAM}_RUN_DIR}")
  add_dependencies(${name} ${program}_run)
  add_test(NAME ${name}
    COMMAND ${WITH_OWN_DISPLAY} -s "-screen 0 1600x1000x24" dbus-run-session -- $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "GSETTINGS_BACKEND=memory;NO_AT_BRIDGE=1")
  set_test_time_limit(${name} ${quiet_seconds})
endfunction()

# A test that starts the whole program `program` itself, by the bash script
# `script` (given the run folder, the program's name, its main window's title
# and the hang limit of one start, twenty times the 3 s of a start in the
# sanitizer build on a quiet machine, as in the widget suites' watchdogs, then
# the further arguments given), on a virtual display of its own and a session
# bus of its own.
# The main windows' titles, by which a script finds them.
set(lumora_window_title "Lumora: application to stereological analysis")
set(cavitra_window_title "Cavitra")
function(add_started_program_script_test name script program title)
  string(TOUPPER ${program} PROGRAM)
  math(EXPR start_hang_limit "20 * 3")
  add_test(NAME ${name}
    COMMAND ${WITH_OWN_DISPLAY} -s "-screen 0 1600x1000x24" dbus-run-session --
            bash ${script} ${${PROGRAM}_RUN_DIR} ${program} "${title}" ${start_hang_limit}
            ${ARGN})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "GSETTINGS_BACKEND=memory;NO_AT_BRIDGE=1")
  set_test_time_limit(${name} 12)
endfunction()
