// Fields of GUI controls as scripts set and read them.
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("guiFields: " @ %what);
}

// The deprecated fields are accepted and keep nothing.
%c = new GuiControl() { Modal = "1"; SetFirstResponder = "true"; };
check(isObject(%c), "control created");
check(%c.Modal $= "" && %c.SetFirstResponder $= "", "deprecated fields keep nothing");
%c.Modal = "1";
check(%c.getDynamicFieldCount() == 0, "no dynamic field made");
%c.delete();
quit();
