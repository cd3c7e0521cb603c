// Language tables from script: a fallback language, the core table, and a
// GUI control finding its strings through its module's table.
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("languageTables: " @ %what);
}
setCompanyAndProduct("", "PLX Script Test");

%table = new LangTable(UiStrings);
check(%table.getNumLang() == 0 && %table.getCurrentLanguage() == -1, "empty table");
check(%table.getString(0) $= "", "no strings yet");
check(%table.addLanguage("lang/english.lng", "English") == 0, "add English");
check(%table.addLanguage("lang/german.lng", "German") == 1, "add German");
check(%table.addLanguage("lang/missing.lng", "Missing") == -1, "unknown file");
check(%table.getNumLang() == 2 && %table.getLangName(1) $= "German", "names");
check(%table.getLangName(5) $= "", "name out of range");
check(%table.getCurrentLanguage() == 0 && %table.getString(0) $= "Hello", "English first");

%table.setCurrentLanguage(1);
check(%table.getCurrentLanguage() == 1, "German current");
check(%table.getString(1) $= "Beenden", "German string");
check(%table.getString(2) $= "Only in English", "fallback to English");
check(%table.getString(3) $= "", "no such string");

check(getCoreLangTable() == 0, "no core table");
setCoreLangTable(UiStrings);
check(getCoreLangTable() == %table.getId(), "core table set");
setCoreLangTable(NoSuchTable);
check(getCoreLangTable() == %table.getId(), "core table kept");

// Controls of the module "my mod/ui" find the table through $I18N::my_mod_ui.
$I18N::my_mod_ui = %table.getId();
$STR_QUIT = 1;
$STR_ENGLISH_ONLY = 2;
%panel = new GuiControl() { langTableMod = "my mod/ui"; };
%button = new GuiButtonCtrl() { text = "unset"; };
%panel.add(%button);
%button.setTextID("STR_QUIT");
check(%button.getText() $= "Beenden", "button text from its parent's module table: " @ %button.getText());
%button.setTextID("STR_ENGLISH_ONLY");
check(%button.getText() $= "Only in English", "button text from the fallback language");

// Deleting the table leaves controls with no table, not a dangling one.
%table.delete();
check(getCoreLangTable() == 0, "core table gone with its object");
%button.setText("kept");
%button.setTextID("STR_QUIT");
check(%button.getText() $= "kept", "no table, text kept");
quit();
