# cmake -DGAME_ASSETS=folder [-DOVERLAY=folder] [-DREMOVE=files] -DOUT=folder -P overlay_game.cmake
# Makes a test game's asset folder OUT: the game's own built assets with the test's own files in
# OVERLAY over them, and without the files REMOVE names (paths under OUT, separated by "|").
include(${CMAKE_CURRENT_LIST_DIR}/copy_over.cmake)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
file(COPY ${GAME_ASSETS}/ DESTINATION ${OUT})
if(DEFINED OVERLAY)
  copy_over(${OVERLAY} ${OUT})
endif()
string(REPLACE "|" ";" removed "${REMOVE}")
foreach(file IN LISTS removed)
  file(REMOVE ${OUT}/${file})
endforeach()
