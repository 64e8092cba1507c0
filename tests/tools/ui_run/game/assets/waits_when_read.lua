-- A dialog that waits as it is read: a dialog file waits in its buttons' commands, not at its top level.
MakeDialog{}
Pause(100)
