-- Reports an error as the framework does (it does not stop the file).
_ALERT("reported while the dialog is read")
CloseWindow("closed")
