# End-to-end: the real binary in a real X window (Xvfb + openbox), keys from xdotool.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND)
  add_test(NAME e2e.real_window
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/e2e.py
            $<TARGET_FILE:quillon> ${PROJECT_BINARY_DIR}/e2e)
  set_tests_properties(e2e.real_window PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE)
endif()
