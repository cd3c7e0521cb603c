#pragma once
// Tells whether a path names a folder, following a shortcut file ("<path>.lnk")
// that stands for one.
class Win32DirectoryResolver
{
   bool mShellLink;   ///< the shortcut resolver is available
   bool mPersistFile; ///< shortcut files can be loaded

 public:
   Win32DirectoryResolver();
   virtual ~Win32DirectoryResolver();

   bool isDirectory(const char* path);
};
