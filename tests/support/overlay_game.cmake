# cmake -DGAME_ASSETS=folder [-DOVERLAY=folder] [-DREMOVE=files] [-DPICTURES=pictures -DPICTURE_TOOL=program]
#       -DOUT=folder -P overlay_game.cmake
# Makes a test game's asset folder OUT: the game's own built assets with the test's own files in
# OVERLAY over them, without the files REMOVE names (paths under OUT, separated by "|"), and with the
# pictures PICTURES names ("path=WIDTHxHEIGHT", separated by "|") written anew at that size by
# PICTURE_TOOL (alembria_test_picture).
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
string(REPLACE "|" ";" pictures "${PICTURES}")
foreach(picture IN LISTS pictures)
  if(NOT picture MATCHES "^(.+)=([0-9]+)x([0-9]+)$")
    message(FATAL_ERROR "overlay_game: ${picture} is no path=WIDTHxHEIGHT")
  endif()
  execute_process(COMMAND ${PICTURE_TOOL} ${OUT}/${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3}
    RESULT_VARIABLE written)
  if(NOT written EQUAL 0)
    message(FATAL_ERROR "overlay_game: ${picture} could not be written")
  endif()
endforeach()
