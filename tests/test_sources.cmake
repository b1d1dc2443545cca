# Every test source under tests/ (each *.cpp and each *.test.js) must be
# built by a target of this configuration or run by one of its tests, or be
# listed below with the condition under which a configuration builds it. The
# configure fails naming any other source, so that a change that drops a
# target or a target_sources() line cannot leave a test out in silence.
#
# Included at the end of the top-level CMakeLists.txt, once every folder
# (tests/fuzz as well) has defined its targets. The sources are looked for
# with CONFIGURE_DEPENDS: a new source makes the next build configure anew,
# and so be checked.
#
# A test source that is not a target's (a browser suite that node runs) is
# counted as built when its test adds its full path to the global property
# VEXLAR_TEST_SCRIPTS:
#   set_property(GLOBAL APPEND PROPERTY VEXLAR_TEST_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/browser/x.test.js)

# The test sources that only some configurations build. Each entry: the
# condition (an if() expression over the configuration's cache variables and
# CMake's own) under which the sources must be built, why the others leave
# them out, then the sources, each by its path under tests/. Where the
# condition holds, a listed source that no target builds fails the configure
# as well, and so does a name that matches no file. A source not listed here
# must be built by every configuration with VEXLAR_BUILD_TESTS, so a stray
# one fails every such configure, also one in a folder that only some
# configurations build (a wildcard would take it in unseen wherever its
# condition does not hold, and is refused).
set(vexlar_test_source_conditions "")
# One entry of the list: its fields joined by |.
function(vexlar_test_sources_built_when condition reason)
  string(REPLACE ";" "|" sources "${ARGN}")
  set(vexlar_test_source_conditions ${vexlar_test_source_conditions} "${condition}|${reason}|${sources}"
      PARENT_SCOPE)
endfunction()

vexlar_test_sources_built_when("VEXLAR_FUZZ"
  "the libFuzzer targets, built with -DVEXLAR_FUZZ=ON (make fuzz)"
  fuzz/dialogue_fuzz.cpp fuzz/entry_readers_fuzz.cpp)
vexlar_test_sources_built_when("VEXLAR_BUILD_TESTS AND WIN32"
  "the Windows program's closing wait on a console, the watch over it and the console driver: built by the Windows build, run by the Linux build's Wine tests"
  windows/key_wait_probe.cpp windows/key_wait_watch_points_win32.cpp windows/console_driver.cpp)
vexlar_test_sources_built_when("VEXLAR_BUILD_TESTS AND NOT WIN32"
  "the signals that the POSIX key wait restores the terminal on"
  keyboard/ending_signals_test.cpp)
vexlar_test_sources_built_when("VEXLAR_BUILD_TESTS AND VEXLAR_HAVE_FORK AND VEXLAR_HAVE_WAITPID AND VEXLAR_HAVE_POLL"
  "a writer process and a pipe: POSIX systems only"
  io/standard_output_sink_posix_test.cpp)
vexlar_test_sources_built_when("VEXLAR_BUILD_TESTS AND VEXLAR_HAVE_FLOAT_FROM_CHARS"
  "the former real reader used from_chars for float, which libc++ 14 lacks"
  entries/from_chars_real_reader.cpp entries/real_reader_differential_test.cpp)
vexlar_test_sources_built_when("VEXLAR_BUILD_TESTS AND VEXLAR_PROCESS_HARNESS"
  "they start programs in pseudo-terminals: a native build with Linux's facilities (tests/CMakeLists.txt)"
  program/key_wait_fault_probe.cpp program/key_wait_signal_test.cpp program/key_wait_stop_test.cpp
  program/key_wait_terminal_test.cpp program/large_input_test.cpp program/proc_files.cpp
  program/program_run_test.cpp program/file_if_present.cpp program/proc_files_test.cpp
  program/background_process.cpp program/child_process.cpp program/child_set_up.cpp program/command.cpp
  program/command_run.cpp program/exec_error_pipe.cpp program/harness_io.cpp
  program/injected_child_failure.cpp program/process_activity.cpp program/process_end.cpp
  program/stand_in_shell.cpp program/stand_in_shell_process.cpp program/terminal_session.cpp
  program/signal_sender_probe.cpp program/child_process_test.cpp program/child_set_up_test.cpp
  program/signal_sender_test.cpp program/terminal_session_test.cpp program/harness_io_test.cpp
  setup/changed_flags_test.cpp setup/plain_cmake_way_test.cpp setup/product_alone_test.cpp
  packages/debian_package_test.cpp packages/program_hardening_test.cpp)
vexlar_test_sources_built_when("VEXLAR_BUILD_TESTS AND VEXLAR_PROCESS_HARNESS AND VEXLAR_WINDOWS_BUILD_DIR"
  "they run the Windows programs under Wine: the Linux build given the Windows build (make test)"
  windows/wine_console_test.cpp windows/wine_process.cpp windows/wine_run_test.cpp
  windows/wine_shipped_console_test.cpp
  windows/window_console.cpp windows/window_console_test.cpp windows/virtual_display.cpp
  windows/key_wait_watch_file.cpp packages/windows_archive_test.cpp)
vexlar_test_sources_built_when("VEXLAR_BUILD_TESTS AND VEXLAR_PROCESS_HARNESS AND VEXLAR_WEB_BUILD_DIR"
  "they test the browser page: the Linux build given the page's build (make test)"
  browser/typed_runs_export.cpp browser/dialogue_texts_export.cpp
  browser/keys.test.js browser/line_editing.test.js browser/offline.test.js browser/phone.test.js
  browser/phone_keyboard.test.js browser/reading.test.js browser/screen_reader.test.js browser/site.test.js
  browser/cannot_run.test.js browser/selection.test.js browser/start_over.test.js
  browser/unattended_runs.test.js browser/engine_processes.test.js browser/first_screen.test.js browser/speech.test.js
  screen_reader/text_events.test.js screen_reader/spoken_city.test.js)
vexlar_test_sources_built_when("VEXLAR_BUILD_TESTS AND VEXLAR_LINT_NODE_MODULES AND NOT WIN32 AND NOT CMAKE_CROSSCOMPILING"
  "node runs them with tools/lint's node modules, which make test installs"
  tools/rehearsal_plan.test.js tools/kept_icons.test.js)

# The check itself.
function(vexlar_check_test_sources)
  set(tests_dir ${PROJECT_SOURCE_DIR}/tests)
  file(GLOB_RECURSE present CONFIGURE_DEPENDS ${tests_dir}/*.cpp ${tests_dir}/*.test.js)
  list(FILTER present EXCLUDE REGEX "/node_modules/")

  # What this configuration builds or runs: the sources of every target in
  # every folder, and the scripts that tests registered.
  get_property(built GLOBAL PROPERTY VEXLAR_TEST_SCRIPTS)
  set(folders ${PROJECT_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "INTERFACE_LIBRARY")
        continue()
      endif()
      get_target_property(sources ${target} SOURCES)
      get_target_property(target_dir ${target} SOURCE_DIR)
      foreach(source IN LISTS sources)
        if(NOT source MATCHES "^\\$<")
          get_filename_component(source ${source} ABSOLUTE BASE_DIR ${target_dir})
          list(APPEND built ${source})
        endif()
      endforeach()
    endforeach()
  endwhile()

  # The listed sources: those that this configuration rightly leaves out,
  # and those it must build.
  set(listed "")
  set(problems "")
  foreach(entry IN LISTS vexlar_test_source_conditions)
    string(REPLACE "|" ";" entry "${entry}")
    list(POP_FRONT entry condition reason)
    string(REPLACE " " ";" condition "${condition}")
    foreach(listed_name IN LISTS entry)
      set(source ${tests_dir}/${listed_name})
      if(listed_name MATCHES "[*?]|\\[")
        list(APPEND problems "tests/${listed_name}: a wildcard in tests/test_sources.cmake, which names each file")
        continue()
      elseif(NOT EXISTS ${source})
        list(APPEND problems "tests/${listed_name}: listed in tests/test_sources.cmake, but no such file")
      endif()
      list(APPEND listed ${source})
      if(${condition})
        if(NOT source IN_LIST built)
          list(APPEND problems "tests/${listed_name}: this configuration should build it (${reason}), but no target or test has it")
        endif()
      endif()
    endforeach()
  endforeach()

  foreach(source IN LISTS present)
    if(VEXLAR_BUILD_TESTS AND NOT source IN_LIST built AND NOT source IN_LIST listed)
      file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${source})
      list(APPEND problems "${name}: no target or test has it, and tests/test_sources.cmake lists no configuration that builds it")
    endif()
  endforeach()
  if(problems)
    list(JOIN problems "\n  " problems)
    message(FATAL_ERROR "Test sources left out:\n  ${problems}\n"
                        "Add each to a target (tests/CMakeLists.txt), or list in tests/test_sources.cmake the "
                        "configurations that build it and why.")
  endif()
endfunction()

vexlar_check_test_sources()
