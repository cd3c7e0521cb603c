// The text label control.
#include "gui/guiTextCtrl.h"

#include "console/console.h"
#include "console/consoleRegistration.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "platform/platform.h"

// Shows one line of text held in a fixed buffer, which can come from a literal, a localized string
// or a bound console variable. Changes after creation go through setText, which copies the text,
// refreshes the font, resizes the control and writes the variable back. Waking takes the font and
// resolves the string id and variable again; while the control is drawn, onPreRender polls the
// variable for new values.
IMPLEMENT_CONOBJECT(GuiTextCtrl);

namespace
{
/// Copies at most max bytes and always terminates.
void copyText(UTF8* dst, const char* src, U32 max)
{
   U32 n = 0;
   while (n < max && src[n])
   {
      dst[n] = src[n];
      n++;
   }
   // When the text is cut, n equals max here, so dst needs max + 1 bytes: "hello" with max 3 fills
   // four.
   dst[n] = 0;
}
} // namespace

GuiTextCtrl::GuiTextCtrl()
    : mInitialText(_StringTable->insert("")), mInitialTextID(_StringTable->insert("")), mMaxStrLen(MaxStringLength)
{
   mText[0] = 0;
}

bool GuiTextCtrl::setTextProperty(void* object, const char* data)
{
   static_cast<GuiTextCtrl*>(object)->setText(data);
   return true;
}

const char* GuiTextCtrl::getTextProperty(void* object, const char*)
{
   return static_cast<GuiTextCtrl*>(object)->getText();
}

void GuiTextCtrl::declareFields()
{
   Parent::declareFields();
   addAccessorField("text", TypeCaseString, Offset(mInitialText, GuiTextCtrl), &setTextProperty, &getTextProperty);
   addField("textID", TypeString, Offset(mInitialTextID, GuiTextCtrl));
   addField("maxLength", TypeS32, Offset(mMaxStrLen, GuiTextCtrl));
}

bool GuiTextCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Copied directly rather than through setText, so adding the control neither resizes it nor
   // writes the console variable.
   copyText(mText, mInitialText ? mInitialText : "", MaxStringLength);
   return true;
}

void GuiTextCtrl::postInspectApply()
{
   Parent::postInspectApply();
   // A string id takes precedence over the literal text.
   if (mInitialTextID && mInitialTextID[0])
      setTextID(mInitialTextID);
   else
      setText(mInitialText);
}

void GuiTextCtrl::autoSize(F32 widthScale)
{
   if (!mProfile || mFont.isNull())
      return;
   const bool width = mProfile->autoSizeWidth;
   const bool height = mProfile->autoSizeHeight;
   if (!width && !height)
      return;
   Point2I newExtent = mExtent;
   // At scale 1.2 a text measuring 50 becomes 60 wide; setBounds may still raise that to the
   // minimum extent.
   if (width)
      newExtent.x = S32(F32(mFont->measureText(mText)) * widthScale);
   if (height)
      newExtent.y = S32(mFont->getHeight()) + 4;
   setBounds(mPosition, newExtent);
}

// A null text keeps the current one but still refreshes font, size and variable. Without a profile
// nothing changes.
void GuiTextCtrl::setText(const char* text)
{
   if (!mProfile)
      return;
   if (text)
      copyText(mText, text, MaxStringLength);

   mProfile->incRefCount();
   mFont = mProfile->font;
   autoSize(1.0f);
   if (mConsoleVariable && mConsoleVariable[0])
      Con::setVariable(mConsoleVariable, mText);
   setUpdate();
   mProfile->decRefCount();
}

void GuiTextCtrl::setTextID(const char* id)
{
   const S32 n = Con::getIntVariable(id, -1);
   if (n == -1)
      return;
   // Keeps the variable's name, not its number, so that onWake can look it up again.
   mInitialTextID = _StringTable->insert(id);
   setTextID(n);
}

void GuiTextCtrl::setTextID(S32 id)
{
   if (const UTF8* str = getLocalizedString(id))
      setText(str);
}

bool GuiTextCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   if (mProfile)
      mFont = mProfile->font;

   // Comes before the variable is read: setText writes a resolved string into it, so the string id
   // wins over the variable's earlier value.
   if (mInitialTextID && mInitialTextID[0])
      setTextID(mInitialTextID);

   if (mConsoleVariable && mConsoleVariable[0])
   {
      const char* value = Con::getVariable(mConsoleVariable);
      // A negative limit means no cut; a limit of 5 turns "Settings" into "Setti".
      if (mMaxStrLen >= 0 && platformStrlen(value) > U32(mMaxStrLen))
      {
         UTF8 cut[MaxStringLength + 1];
         copyText(cut, value, getMin(U32(mMaxStrLen), U32(MaxStringLength)));
         setScriptValue(cut);
      }
      else
         setScriptValue(value);
   }

   // The wider wake width is for a width sized alone.
   autoSize(mProfile && mProfile->autoSizeWidth && !mProfile->autoSizeHeight ? 1.2f : 1.0f);
   return true;
}

void GuiTextCtrl::onSleep()
{
   Parent::onSleep();
   mFont.unlock();
}

void GuiTextCtrl::onPreRender()
{
   if (!mConsoleVariable || !mConsoleVariable[0])
      return;
   const char* value = Con::getVariable(mConsoleVariable);
   // An empty value leaves the text alone, and case is ignored in the comparison. Since setText
   // writes the stored text back, an overlong value is cut once and then matches.
   if (value && value[0] && platformStricmp(value, mText) != 0)
      setText(value);
}

const char* GuiTextCtrl::getScriptValue() { return mText; }

void GuiTextCtrl::setScriptValue(const char* value) { setText(value); }

void GuiTextCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (mProfile)
   {
      dgl::setModulationColor(mProfile->fontColor());
      renderJustifiedText(offset, mExtent, mText);
   }
   renderChildControls(offset, updateRect);
}

ConsoleMethod(GuiTextCtrl, setText, void, 3, 3, "(string text) Shows the text.") { object->setText(argv[2]); }

ConsoleMethod(GuiTextCtrl, setTextID, void, 3, 3, "(string id) Shows the string whose id the named variable holds.")
{
   object->setTextID(argv[2]);
}
