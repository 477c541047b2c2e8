# A test whose tool is missing fails in CI and skips elsewhere (status 77), saying which tool.
find_package(Python3 COMPONENTS Interpreter)
function(quillon_tool_test name tool_found tool)
  if(${tool_found})
    add_test(NAME ${name} COMMAND ${ARGN})
  else()
    add_test(NAME ${name} COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/missing-tool ${tool})
  endif()
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
endfunction()

# End-to-end: the real binary in a real X window (Xvfb + openbox), keys from xdotool.
quillon_tool_test(e2e.real_window Python3_FOUND python3
  ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/e2e.py
  $<TARGET_FILE:quillon> ${PROJECT_BINARY_DIR}/e2e)
set_tests_properties(e2e.real_window PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE)

# Soak: an unlimited match for two hours of virtual time under random input. The sanitizer build
# runs it whole (ctest -L '^soak$'); every build runs five virtual minutes of it.
add_executable(tests_soak ${CMAKE_CURRENT_SOURCE_DIR}/soak/soak_test.cpp)
target_link_libraries(tests_soak PRIVATE quillon_game GTest::gtest GTest::gtest_main)
set(QUILLON_SOAK_ENV "SDL_VIDEODRIVER=offscreen" "SDL_AUDIODRIVER=dummy")
add_test(NAME soak.five_minutes COMMAND tests_soak)
set_tests_properties(soak.five_minutes PROPERTIES LABELS soak-short
  ENVIRONMENT "${QUILLON_SOAK_ENV};QUILLON_SOAK_FRAMES=18000")
if(QUILLON_SANITIZE)
  add_test(NAME soak.two_hours COMMAND tests_soak)
  set_tests_properties(soak.two_hours PROPERTIES LABELS soak TIMEOUT 1800
    ENVIRONMENT "${QUILLON_SOAK_ENV};QUILLON_SOAK_FRAMES=432000")
endif()

# The game's own end with the real mixer thread (SDL's dummy device, which calls the mixer from a
# thread of its own): a headless match left by Exit, and the same rendered, then Shutdown. Every
# build runs both briefly; the sanitizer builds run them with ctest -L '^exit' (the rendered one
# for three minutes of play under AddressSanitizer).
add_executable(tests_exit ${CMAKE_CURRENT_SOURCE_DIR}/exit/exit_test.cpp)
target_link_libraries(tests_exit PRIVATE quillon_game GTest::gtest GTest::gtest_main)
set(QUILLON_EXIT_ENV "SDL_VIDEODRIVER=offscreen" "SDL_AUDIODRIVER=dummy")
if(QUILLON_SANITIZE)
  set(QUILLON_EXIT_SOAK_FRAMES 10800)
else()
  set(QUILLON_EXIT_SOAK_FRAMES 1200)
endif()
add_test(NAME exit.scenario COMMAND tests_exit --gtest_filter=ExitScenario.*)
set_tests_properties(exit.scenario PROPERTIES LABELS exit TIMEOUT 300 ENVIRONMENT "${QUILLON_EXIT_ENV}")
add_test(NAME exit.rendered COMMAND tests_exit --gtest_filter=ExitSoak.*)
set_tests_properties(exit.rendered PROPERTIES LABELS exit TIMEOUT 900
  ENVIRONMENT "${QUILLON_EXIT_ENV};QUILLON_EXIT_MATCH_FRAMES=${QUILLON_EXIT_SOAK_FRAMES}")

# Faults of the machine, on the real binary: no display, no audio device, a window close.
quillon_tool_test(e2e.faults Python3_FOUND python3
  ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/faults.py
  $<TARGET_FILE:quillon> ${PROJECT_BINARY_DIR}/e2e-faults)
set_tests_properties(e2e.faults PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE)
# Every way out, 30 times each, with the sound thread running: Exit, a window close, SIGTERM.
quillon_tool_test(e2e.exits Python3_FOUND python3
  ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/exits.py
  $<TARGET_FILE:quillon> ${PROJECT_BINARY_DIR}/e2e-exits 30)
set_tests_properties(e2e.exits PROPERTIES TIMEOUT 900 RUN_SERIAL TRUE)

# The golden record: whole scripted runs traced frame by frame, and chosen frames' pixel hashes.
# `cmake --build build --target golden-regen` writes it again (only for a meant change of behaviour).
if(TARGET sim)
  foreach(part traces frames)
    add_test(NAME golden.${part}
      COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/golden/check ${part} $<TARGET_FILE:sim>)
    set_tests_properties(golden.${part} PROPERTIES LABELS golden TIMEOUT 600 SKIP_RETURN_CODE 77
      ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
  endforeach()
  add_custom_target(golden-regen
    COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
            ${CMAKE_CURRENT_SOURCE_DIR}/golden/check regen $<TARGET_FILE:sim>
    DEPENDS sim VERBATIM)
endif()
