# The virtual X display that the desktop tests and the benchmarks start (Xvfb, with a window manager or
# without one), and their look at the game's window there; made once, by whichever of them is configured first.
if(NOT TARGET alembria_test_display)
  find_package(X11 REQUIRED)
  add_library(alembria_test_display STATIC ${PROJECT_SOURCE_DIR}/tests/support/virtual_display.cpp
                                           ${PROJECT_SOURCE_DIR}/tests/support/refusing_window_manager.cpp
                                           ${PROJECT_SOURCE_DIR}/tests/support/desktop_window.cpp)
  target_link_libraries(alembria_test_display PUBLIC X11::X11)
endif()
