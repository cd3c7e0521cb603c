// Sample game entry script.
echo("Sample game: main.cs");
quit();
