# The environment every CTest test runs in, so that a plain `ctest` in any
# build folder behaves the same whatever the calling shell holds:
# - SDL's dummy video and audio drivers: no test opens a window or a sound
#   device of the machine. A test that needs a display starts an X server of
#   its own and points SDL (SDL_VIDEODRIVER, DISPLAY) at it in its own process.
# - no DISPLAY, so that no test reaches the desktop of whoever runs it.
# - every test added with tarvo_add_test runs in folders of its own below
#   build/<preset>/test-tmp/<test name> (cmake/run-in-own-folders.sh empties
#   the folder first): HOME, XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME,
#   XDG_PICTURES_DIR, XDG_DOCUMENTS_DIR, TMPDIR and XDG_RUNTIME_DIR all point
#   into it. So the players, profiles, achievements, settings, screenshots,
#   temporary folders and lock files of the tests never reach the user's own
#   folders, two tests running at once never share them, and no test sees
#   what an earlier run left.
# - in the sanitizer build, the sanitizers' options; options given in the
#   shell come after these and win. The leak checker's record of the thread
#   storage of dynamically loaded libraries (the GL driver's, in the windowed
#   tests) is off: with this C library the runtime takes a block that happens
#   to start 16 bytes into a page for an old layout, reads a range from the
#   allocator's header before it, and its tracer then crashes at exit on that
#   range. The blocks themselves are heap blocks the threads point to, so the
#   check still scans them.
# A test's own ENVIRONMENT entries come after the common ones and win.

set(TARVO_TEST_FOLDERS_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/run-in-own-folders.sh)

# tarvo_add_test(<name> <program or target> [argument...]): adds the CTest
# test <name>, run in its own folders (see above).
function(tarvo_add_test name program)
  if(TARGET ${program})
    set(program $<TARGET_FILE:${program}>)
  endif()
  set(temporary ${CMAKE_BINARY_DIR}/test-tmp)
  file(MAKE_DIRECTORY ${temporary})
  file(CHMOD ${temporary} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  add_test(NAME ${name} COMMAND /bin/sh ${TARVO_TEST_FOLDERS_LAUNCHER} ${temporary}/${name} ${program} ${ARGN})
endfunction()

# tarvo_apply_test_environment(): gives every test defined so far in the
# current source folder the common environment.
function(tarvo_apply_test_environment)
  set(environment SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy)
  set(modification DISPLAY=unset:)
  if(TARVO_SANITIZE)
    list(APPEND modification
         ASAN_OPTIONS=string_prepend:detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0:
         UBSAN_OPTIONS=string_prepend:print_stacktrace=1:halt_on_error=1:)
  endif()
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test ${tests})
    get_property(own TEST ${test} PROPERTY ENVIRONMENT)
    set_property(TEST ${test} PROPERTY ENVIRONMENT ${environment} ${own})
    get_property(ownModification TEST ${test} PROPERTY ENVIRONMENT_MODIFICATION)
    set_property(TEST ${test} PROPERTY ENVIRONMENT_MODIFICATION ${modification} ${ownModification})
  endforeach()
endfunction()
