-- One string larger than the heap's default bound of 256 MB.
local s = string.rep("x", 300000000)
