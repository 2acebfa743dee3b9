@echo off
rem ACLOCK 1.0 fordítása Turbo Pascal 7 parancssori fordítójával
tpc /M ACLOCK.PAS
if errorlevel 1 goto hiba
tpc /M SETALARM.PAS
if errorlevel 1 goto hiba
echo Kész: ACLOCK.EXE és SETALARM.EXE
goto vege
:hiba
echo Fordítási hiba! A TPC.EXE legyen a PATH-ban.
:vege
