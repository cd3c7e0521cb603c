//--- OBJECT WRITE BEGIN ---
new ScriptObject(DemoSettings) {
   canSaveDynamicFields = "1";
      musicVolume = "0.8";
      playerName = "Player One";
      startLevel = "1";
};
//--- OBJECT WRITE END ---
