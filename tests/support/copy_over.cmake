# copy_over(FROM TO): every file under the folder FROM copied to the same place under TO, over whatever
# stands there. file(COPY) would pass over a file whose time stamp is the same as the one it replaces,
# as every file of a fresh checkout may have.
function(copy_over from to)
  file(GLOB_RECURSE files RELATIVE ${from} ${from}/*)
  foreach(file IN LISTS files)
    get_filename_component(folder ${to}/${file} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(COPY_FILE ${from}/${file} ${to}/${file})
  endforeach()
endfunction()
