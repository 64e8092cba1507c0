-- A dialog that answers as it is read.
CloseWindow("yes")
