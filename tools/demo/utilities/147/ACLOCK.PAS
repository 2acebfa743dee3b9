{ ACLOCK 1.0 - ébresztôóra a képernyô sarkában          (c) 1995 RETEK
  ---------------------------------------------------------------------
  Rezidens óra: másodpercenként kiírja az idôt a képernyô jobb felsô
  sarkába, és a beállított percben eljátssza a kiválasztott dallamot.
  A dallamot a két Shift együttes lenyomása hallgattatja el.
  Beállítás: ACLOCK.CFG, az ébresztés ideje: SETALARM. Lásd ACLOCK.DOC.
  ACLOCK /U: az óra kikapcsolása és a memória felszabadítása.
  Fordítás: MAKE.BAT
}
{$M 4096,0,0}
{$S-,F+}
program AClock;

uses Dos, ClockScr, AlarmSnd, AConfig;

var
  Link: TLink;
  Tune: TTune;
  Old1C: procedure;
  Ticks: LongInt absolute $0040:$006C;
  ShiftKeys: Byte absolute $0040:$0017;
  LastSec: Byte;
  Rang: Boolean;

{ A BIOS óránként 65543 ütést számol; egy percre 1093 jut, így az óra
  percen belül legfeljebb egy másodpercet téved, de sosem ír 60-at. }
procedure SplitTime(T: LongInt; var H, M, S: Byte);
var
  Rest: LongInt;
begin
  H := T div 65543;
  Rest := T mod 65543;
  M := Rest div 1093;
  S := (Rest mod 1093) * 60 div 1093;
end;

procedure CheckAlarm(H, M: Byte);
begin
  with Link.Cfg do
    if AlarmOn and (H = AlarmHour) and (M = AlarmMin) then
    begin
      if not Rang then StartTune(Tune, Repeats);
      Rang := True;
    end
    else
      Rang := False;
end;

procedure Tick; interrupt;
var
  H, M, S: Byte;
begin
  inline($9C);
  Old1C;
  TuneTick;
  if TunePlaying and (ShiftKeys and 3 = 3) then StopTune;
  SplitTime(Ticks, H, M, S);
  if S = LastSec then Exit;
  LastSec := S;
  with Link.Cfg do
    if Visible then
    begin
      ShowTime(H, M, S, Attr);
      ShowAlarmMark(AlarmOn, Attr);
    end;
  CheckAlarm(H, M);
end;

procedure DefaultTune;
begin
  Tune.Count := 2;
  Tune.Notes[1].Freq := 880;
  Tune.Notes[1].Ticks := 4;
  Tune.Notes[2].Freq := 0;
  Tune.Notes[2].Ticks := 4;
end;

{ Csak akkor vehetô ki, ha azóta senki más nem ült az 1Ch-ra: különben
  annak a láncát vágnánk el. }
procedure Unload(L: PLink);
var
  Now: Pointer;
  Regs: Registers;
begin
  GetIntVec($1C, Now);
  if Now <> L^.Handler then
  begin
    WriteLn('Azóta más program is az óraütésre ült, az óra most nem vehetô ki.');
    Halt(1);
  end;
  Port[$61] := Port[$61] and $FC;
  SetIntVec($1C, L^.Old1C);
  SetIntVec(LinkVector, nil);
  Regs.AH := $49;
  Regs.ES := L^.Psp;
  MsDos(Regs);
  WriteLn('Az óra kikapcsolva, a memória felszabadult.');
end;

procedure FreeEnvironment;
var
  Regs: Registers;
begin
  Regs.AH := $49;
  Regs.ES := MemW[PrefixSeg:$2C];
  MsDos(Regs);
end;

begin
  WriteLn('ACLOCK 1.0  (c) 1995 RETEK');
  if (ParamStr(1) = '/U') or (ParamStr(1) = '/u') then
  begin
    if ResidentLink = nil then WriteLn('Az óra nincs a memóriában.')
    else Unload(ResidentLink);
    Halt(0);
  end;
  if ResidentLink <> nil then
  begin
    WriteLn('Már a memóriában van. Ébresztés: SETALARM, kikapcsolás: ACLOCK /U.');
    Halt(1);
  end;
  Link.Sign := LinkSign;
  DefaultConfig(Link.Cfg);
  if not LoadConfig(HomeFile(CfgName), Link.Cfg) then
    WriteLn('Nincs ', CfgName, ', az alapbeállítással indulok.');
  if not LoadTune(Link.Cfg.Melody, Tune) then DefaultTune;
  LastSec := 255;
  Rang := False;
  GetIntVec($1C, @Old1C);
  Link.Handler := @Tick;
  Link.Old1C := @Old1C;
  Link.Psp := PrefixSeg;
  SetIntVec($1C, @Tick);
  SetIntVec(LinkVector, @Link);
  if Link.Cfg.AlarmOn then
    WriteLn('Ébresztés: ', Two(Link.Cfg.AlarmHour), ':', Two(Link.Cfg.AlarmMin))
  else
    WriteLn('Ébresztés kikapcsolva.');
  FreeEnvironment;
  Keep(0);
end.
