{ SETALARM 1.0 - az ACLOCK ébresztési idejének beállítása  (c) 1995 RETEK
  Használat:  SETALARM óó:pp    vagy    SETALARM OFF
  Beírja az idôt az ACLOCK.CFG-be, és ha az óra már a memóriában van,
  azt is átállítja, így nem kell újraindítani a gépet. }
program SetAlarm;

uses AConfig;

var
  Cfg: TConfig;
  Link: PLink;
  H, M: Byte;
  Arg: string;

procedure Usage;
begin
  WriteLn('Használat: SETALARM óó:pp   vagy   SETALARM OFF');
  Halt(1);
end;

begin
  WriteLn('SETALARM 1.0  (c) 1995 RETEK');
  if ParamCount <> 1 then Usage;
  DefaultConfig(Cfg);
  LoadConfig(HomeFile(CfgName), Cfg);
  Arg := Upper(ParamStr(1));
  if Arg = 'OFF' then
    Cfg.AlarmOn := False
  else if ParseTime(Arg, H, M) then
  begin
    Cfg.AlarmOn := True;
    Cfg.AlarmHour := H;
    Cfg.AlarmMin := M;
  end
  else
  begin
    WriteLn('Hibás idô: ', Arg, '  (helyesen pl. 06:45)');
    Halt(1);
  end;
  if not SaveConfig(HomeFile(CfgName), Cfg) then
    WriteLn('Az ', CfgName, ' nem írható!');
  Link := ResidentLink;
  if Link <> nil then
  begin
    inline($FA);   { CLI: az óra ne lásson félig átírt idôt }
    Link^.Cfg.AlarmOn := Cfg.AlarmOn;
    Link^.Cfg.AlarmHour := Cfg.AlarmHour;
    Link^.Cfg.AlarmMin := Cfg.AlarmMin;
    inline($FB);   { STI }
    WriteLn('A memóriában futó óra is átállítva.');
  end;
  if Cfg.AlarmOn then
    WriteLn('Ébresztés: ', Two(Cfg.AlarmHour), ':', Two(Cfg.AlarmMin))
  else
    WriteLn('Ébresztés kikapcsolva.');
end.
