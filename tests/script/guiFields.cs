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

// A control has the object's own fields: its class and superclass link its
// script namespaces, its internal name finds it among its siblings, and its
// parentGroup field moves it.
function GuiFieldsClass::where(%this) { return "class"; }
function GuiFieldsSuper::kind(%this) { return "super"; }
new GuiControl(GuiFieldsParent) { new GuiControl() { class = GuiFieldsClass; superclass = GuiFieldsSuper; internalName = "inner"; }; };
%inner = GuiFieldsParent.findObjectByInternalName("inner");
check(isObject(%inner), "a control found by its internal name");
check(%inner.class $= "GuiFieldsClass" && %inner.superclass $= "GuiFieldsSuper", "class fields kept");
check(%inner.where() $= "class" && %inner.kind() $= "super", "class and superclass linked");
new GuiControl(GuiFieldsOther);
%inner.parentGroup = GuiFieldsOther;
check(%inner.getGroup() == GuiFieldsOther.getId() && GuiFieldsParent.getCount() == 0, "moved by parentGroup");
check(%inner.getDynamicFieldCount() == 0, "none of them a dynamic field");
GuiFieldsParent.delete();
GuiFieldsOther.delete();
quit();
