// Script functions of the platform, tick and image layers, seen from script.
function check(%ok, %what)
{
   if (!%ok)
      quitWithErrorMessage("platformFunctions: " @ %what);
}

// The Korean-build flag is a setting, off by default.
check(!isKoreanBuild(), "not a Korean build by default");
$pref::Platform::KoreanBuild = true;
check(isKoreanBuild(), "Korean build when set");
$pref::Platform::KoreanBuild = false;

// No joystick layer: no joystick, no axes.
check(!isJoystickDetected(), "no joystick");
check(getJoystickAxes(0) $= "", "no joystick axes");

// The input device classes sit under the object classes, the manager is a group.
%manager = new DInputManager();
check(%manager.isMemberOfClass("InputManager") && %manager.isMemberOfClass("SimGroup"), "DInputManager is an InputManager");
check(isMethod("InputManager", "getCount") && isMethod("InputDevice", "getId"), "inherited methods");
%device = new DInputDevice();
check(%device.isMemberOfClass("InputDevice") && %device.getClassName() $= "DInputDevice", "DInputDevice is an InputDevice");
// A script may put any object in a manager; the manager drives only its devices.
%manager.add(%device, new ScriptObject(NotADevice));
%manager.delete();
check(!isObject(NotADevice) && !isObject(%device), "the manager took its children along");

// The cursor stack keeps its arrow at the bottom however often it is popped.
inputPushCursor("ibeam");
inputPushCursor("NoSuchCursor");
inputPopCursor();
inputPopCursor();
inputPopCursor();

FreeMemoryDump();
mathInit("C", "fpu", "nonsense");
mathInit();

$PCI_VEN = "";
initDisplayDeviceInfo();
check(strstr($PCI_VEN, "VEN_") == 0 && strlen($PCI_VEN) == 8, "vendor id " @ $PCI_VEN);
check(strstr($PCI_DEV, "DEV_") == 0 && strlen($PCI_DEV) == 8, "device id " @ $PCI_DEV);

setScriptTickDuration(0.016);
setLastTickTime(1.5);
setLastFrameTime(1.25);
setDontTick(true);
setDontTick(false);

// png2jpg reads the file where it is and writes both JPEG files into the
// preferences folder, where they read back by the name written.
setScriptHashing(false);
setCompanyAndProduct("", "PLX Script Test");
%png = $Game::argv4 @ "/script/alpha4x4.png";
check(png2jpg(%png, 80) == 0, "png2jpg of an RGBA file");
check(isFile(strreplace(%png, ".png", ".jpg")), "colour JPEG written");
check(isFile(strreplace(%png, ".png", ".alpha.jpg")), "alpha JPEG written");
check(png2jpg($Game::argv4 @ "/script/missing.png") == -1, "png2jpg of a missing file");
check(png2jpg("../outside.png") == -1, "png2jpg refuses names that climb out");
quit();
