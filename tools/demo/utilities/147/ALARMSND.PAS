{ ALARMSND - dallam a PC hangszóróján, óraütésenként léptetve.
  A TuneTick-et az 1Ch megszakítás hívja, így a dallam a háttérben
  szól, és közben bármilyen program futhat. Része az ACLOCK 1.0-nak. }
{$S-}
unit AlarmSnd;

interface

const
  MaxNotes = 64;

type
  TNote = record
    Freq: Word;    { Hz; 0 = szünet }
    Ticks: Byte;   { hossza óraütésben (1/18,2 másodperc) }
  end;
  TTune = record
    Count: Byte;
    Notes: array[1..MaxNotes] of TNote;
  end;

procedure StartTune(var Tune: TTune; Repeats: Byte);
procedure StopTune;
function TunePlaying: Boolean;
procedure TuneTick;

implementation

var
  Current: ^TTune;
  Index, Left, Rounds: Byte;

procedure SpeakerOn(Freq: Word);
var
  Divisor: Word;
begin
  Divisor := 1193180 div Freq;
  Port[$43] := $B6;
  Port[$42] := Lo(Divisor);
  Port[$42] := Hi(Divisor);
  Port[$61] := Port[$61] or 3;
end;

procedure SpeakerOff;
begin
  Port[$61] := Port[$61] and $FC;
end;

procedure PlayNote;
begin
  with Current^.Notes[Index] do
  begin
    if Freq < 20 then SpeakerOff else SpeakerOn(Freq);
    Left := Ticks;
  end;
end;

procedure StartTune(var Tune: TTune; Repeats: Byte);
begin
  if Tune.Count = 0 then Exit;
  Current := @Tune;
  Index := 1;
  Rounds := Repeats;
  PlayNote;
end;

procedure StopTune;
begin
  Current := nil;
  SpeakerOff;
end;

function TunePlaying: Boolean;
begin
  TunePlaying := Current <> nil;
end;

procedure TuneTick;
begin
  if Current = nil then Exit;
  if Left > 1 then
  begin
    Dec(Left);
    Exit;
  end;
  if Index < Current^.Count then
    Inc(Index)
  else
  begin
    if Rounds <= 1 then
    begin
      StopTune;
      Exit;
    end;
    Dec(Rounds);
    Index := 1;
  end;
  PlayNote;
end;

begin
  Current := nil;
end.
