{ Independent reader and writer of dBASE tables and memo files (Free Pascal's TDbf), used by
  the table tests to check the engine's files from outside and to give it files written by
  another implementation.
  Commands (one per run):
    dump DBF              the structure and every record, deleted ones included:
                            "FIELD name type len dec" per field, then per record
                            "REC recno deleted(0|1)" and "VAL name hex" per field, where hex
                            is the value's canonical text in hexadecimal: C as stored without
                            trailing blanks, N and F with the field's decimals, D "CCYYMMDD",
                            L "T" or "F", M the memo's bytes; a null value is empty.
    make DBF LEVEL DATA   create DBF (table level 3 or 4) from DATA and fill it
  DATA: first line "NAME:TYPE:LEN:DEC ..."; each further line a record of TAB-separated
  values in hexadecimal (same canonical forms); a first field "*" marks it deleted. }
program dbf_oracle;
{$mode objfpc}{$H+}
uses SysUtils, Classes, db, dbf, dbf_common, dbf_fields;

var
  Tbl: TDbf;

procedure Fail(const Msg: string);
begin
  WriteLn(StdErr, 'dbf_oracle: ', Msg);
  Halt(2);
end;

function ToHex(const S: RawByteString): string;
var I: Integer;
begin
  Result := '';
  for I := 1 to Length(S) do Result := Result + IntToHex(Ord(S[I]), 2);
end;

function FromHex(const H: string): RawByteString;
var I: Integer;
begin
  SetLength(Result, Length(H) div 2);
  for I := 1 to Length(H) div 2 do
    Result[I] := Chr(StrToInt('$' + Copy(H, 2 * I - 1, 2)));
end;

function BlobBytes(F: TField): RawByteString;
var S: TStream;
begin
  Result := '';
  S := Tbl.CreateBlobStream(F, bmRead);
  try
    SetLength(Result, S.Size);
    if S.Size > 0 then S.ReadBuffer(Result[1], S.Size);
  finally
    S.Free;
  end;
end;

procedure OpenTable(const Path: string);
begin
  Tbl := TDbf.Create(nil);
  Tbl.FilePathFull := ExtractFilePath(ExpandFileName(Path));
  Tbl.TableName := ExtractFileName(Path);
  Tbl.ShowDeleted := True;
  Tbl.Exclusive := False;
  Tbl.ReadOnly := True;
  Tbl.Open;
end;

function Canonical(F: TField; Def: TDbfFieldDef): RawByteString;
var FS: TFormatSettings;
begin
  Result := '';
  if F.IsNull then Exit;
  FS := DefaultFormatSettings;
  FS.DecimalSeparator := '.';
  case Def.NativeFieldType of
    'N', 'F': Result := FloatToStrF(F.AsFloat, ffFixed, 18, Def.Precision, FS);
    'D': Result := FormatDateTime('yyyymmdd', F.AsDateTime);
    'L': if F.AsBoolean then Result := 'T' else Result := 'F';
    'M', 'B', 'G': Result := BlobBytes(F);
  else
    Result := TrimRight(F.AsString);
  end;
end;

procedure CmdDump(const Path: string);
var I: Integer; Def: TDbfFieldDef;
begin
  OpenTable(Path);
  for I := 0 to Tbl.DbfFieldDefs.Count - 1 do
  begin
    Def := Tbl.DbfFieldDefs.Items[I];
    WriteLn('FIELD ', Def.FieldName, ' ', Def.NativeFieldType, ' ', Def.Size, ' ', Def.Precision);
  end;
  Tbl.First;
  while not Tbl.EOF do
  begin
    if Tbl.IsDeleted then WriteLn('REC ', Tbl.PhysicalRecNo, ' 1')
    else WriteLn('REC ', Tbl.PhysicalRecNo, ' 0');
    for I := 0 to Tbl.FieldCount - 1 do
      WriteLn('VAL ', Tbl.Fields[I].FieldName, ' ',
              ToHex(Canonical(Tbl.Fields[I], Tbl.DbfFieldDefs.Items[I])));
    Tbl.Next;
  end;
  Tbl.Close;
end;

procedure SetValue(F: TField; const T: Char; const V: RawByteString);
var S: TStream; FS: TFormatSettings;
begin
  if V = '' then begin F.Clear; Exit; end;
  FS := DefaultFormatSettings;
  FS.DecimalSeparator := '.';
  case T of
    'N', 'F': F.AsFloat := StrToFloat(V, FS);
    'D': F.AsDateTime := EncodeDate(StrToInt(Copy(V, 1, 4)), StrToInt(Copy(V, 5, 2)), StrToInt(Copy(V, 7, 2)));
    'L': F.AsBoolean := UpCase(V[1]) in ['T', 'Y'];
    'M':
      begin
        S := Tbl.CreateBlobStream(F, bmWrite);
        try
          S.WriteBuffer(V[1], Length(V));
        finally
          S.Free;
        end;
      end;
  else
    F.AsString := V;
  end;
end;

procedure CmdMake(const Path: string; Level: Integer; const DataFile: string);
var Lines, Specs, S, Parts: TStringList; Types: string; I, J, Start: Integer; Del: Boolean;
begin
  Lines := TStringList.Create; Lines.LoadFromFile(DataFile);
  Specs := TStringList.Create; Specs.Delimiter := ' '; Specs.StrictDelimiter := True;
  Specs.DelimitedText := Lines[0];
  S := TStringList.Create; S.Delimiter := ':'; S.StrictDelimiter := True;
  Tbl := TDbf.Create(nil);
  Tbl.FilePathFull := ExtractFilePath(ExpandFileName(Path));
  Tbl.TableName := ExtractFileName(Path);
  Tbl.TableLevel := Level;
  Types := '';
  for I := 0 to Specs.Count - 1 do
  begin
    S.DelimitedText := Specs[I];
    Types := Types + UpCase(S[1][1]);
    with Tbl.FieldDefs.AddFieldDef do
    begin
      Name := S[0];
      case UpCase(S[1][1]) of
        'C': begin DataType := ftString; Size := StrToInt(S[2]); end;
        'N', 'F': begin DataType := ftFloat; Size := StrToInt(S[2]); Precision := StrToInt(S[3]); end;
        'D': DataType := ftDate;
        'L': DataType := ftBoolean;
        'M': DataType := ftMemo;
      else
        Fail('unknown field type ' + S[1]);
      end;
    end;
  end;
  Tbl.CreateTable;
  Tbl.Exclusive := True;
  Tbl.Open;
  Parts := TStringList.Create; Parts.Delimiter := #9; Parts.StrictDelimiter := True;
  for I := 1 to Lines.Count - 1 do
  begin
    Parts.DelimitedText := Lines[I];
    Del := (Parts.Count > 0) and (Parts[0] = '*');
    if Del then Start := 1 else Start := 0;
    Tbl.Append;
    for J := Start to Parts.Count - 1 do
      if J - Start < Tbl.FieldCount then
        SetValue(Tbl.Fields[J - Start], Types[J - Start + 1], FromHex(Parts[J]));
    Tbl.Post;
    if Del then Tbl.Delete;
  end;
  Tbl.Close;
end;

begin
  if ParamCount < 2 then Fail('usage: dump DBF | make DBF LEVEL DATA');
  try
    if ParamStr(1) = 'dump' then CmdDump(ParamStr(2))
    else if (ParamStr(1) = 'make') and (ParamCount >= 4) then
      CmdMake(ParamStr(2), StrToInt(ParamStr(3)), ParamStr(4))
    else Fail('unknown command ' + ParamStr(1));
  except
    on E: Exception do Fail(E.ClassName + ': ' + E.Message);
  end;
end.
