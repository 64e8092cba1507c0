# cmake -DASSETS=<built asset folder> -DGAME=<folder> [-DDAY=<day>] [-DGOAL=<money>] [-DHOST=<library>]
#       -P short_day.cmake
# A copy of the game's own assets whose day DAY (the first when left out) is a short day without a
# goal (or with GOAL): a day nobody plays is won (or lost). HOST, a handler library, goes beside the
# assets, where the game loads it.
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED DAY)
  set(DAY 1)
endif()
if(NOT DEFINED GOAL)
  set(GOAL 0)
endif()
file(REMOVE_RECURSE ${GAME}/assets)
file(COPY ${ASSETS}/ DESTINATION ${GAME}/assets)
if(DEFINED HOST)
  file(COPY_FILE ${HOST} ${GAME}/host.qvmod.so)
endif()
file(READ ${GAME}/assets/config.xml config)
string(FIND "${config}" "<level id=\"${DAY}\">" first)
string(SUBSTRING "${config}" 0 ${first} before)
string(SUBSTRING "${config}" ${first} -1 levels)
# The first <timeMinutes> and <goal> after it belong to that level.
function(replace_first text tag value out)
  string(FIND "${text}" "<${tag}>" at)
  string(SUBSTRING "${text}" 0 ${at} head)
  string(SUBSTRING "${text}" ${at} -1 tail)
  string(REGEX REPLACE "^<${tag}>[^<]*</${tag}>" "<${tag}>${value}</${tag}>" tail "${tail}")
  set(${out} "${head}${tail}" PARENT_SCOPE)
endfunction()
replace_first("${levels}" timeMinutes 0.1 levels)
replace_first("${levels}" goal ${GOAL} levels)
file(WRITE ${GAME}/assets/config.xml "${before}${levels}")
