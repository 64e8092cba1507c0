-- Windows nested 400 deep: deeper than the script engine's nested calls allow.
function NestedWindows(depth)
  if depth == 0 then return function() end end
  return Window{ name = "w" .. depth, x = 0, y = 0, w = 10, h = 10, NestedWindows(depth - 1) }
end
