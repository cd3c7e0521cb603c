// The switch behaviour's script side: its fields; the native part gathers
// the targets once the level is loaded.

new BeSwitchTemplate(BeSwitch)
{
   friendlyName = "Switch";
   behaviorType = "Logic";
   description = "Switches named objects and the objects in areas on and off.";
};
BeSwitch.addBehaviorField(ons, "Objects switched on", string, "");
BeSwitch.addBehaviorField(offs, "Objects switched off", string, "");
BeSwitch.addBehaviorField(toggles, "Objects that follow the switch", string, "");
BeSwitch.addBehaviorField(onContainer, "Area whose objects are switched on", string, "");
BeSwitch.addBehaviorField(offContainer, "Area whose objects are switched off", string, "");
BeSwitch.addBehaviorField(switchOffAtStart, "Start with the targets off", bool, true);
BeSwitch.addBehaviorField(callPlay, "Play the targets' behaviours", bool, false);

function BeSwitch::onBehaviorAdd(%this)
{
   %this.isOn = false;
   subscribeToEvent(%this, onLevelLoadFinished);
}

// The player works the switch: it flips.
function BeSwitch::flip(%this)
{
   %this.isOn = !%this.isOn;
   if (%this.isOn)
      %this.switchOn();
   else
      %this.switchOff();
   echo("switch " @ (%this.isOn ? "on" : "off"));
}
