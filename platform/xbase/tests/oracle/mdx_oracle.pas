{ Independent reader and writer of dBASE IV tables and .mdx indexes (Free Pascal's
  TDbf), used by the index tests to check the engine's files from outside.
  Commands (one per run, results on standard output, one item a line):
    make   DBF LANGID DATA          create DBF from DATA (see ReadData) without index
    index  DBF TAG EXPR [u][d]      add TAG on EXPR to DBF's production .mdx
    walk   DBF MDX|- TAG            physical record numbers in TAG order, forwards ("F n")
                                    then backwards ("B n"), deleted records included
    seek   DBF MDX|- TAG KEY...     per KEY the record found at or after it, or "eof"
    append DBF MDX|- DATA           append DATA's records with MDX open and kept current
    edit   DBF MDX|- RECNO FIELD VALUE   change one field of one record
  DATA: first line "NAME:TYPE:LEN:DEC ..." ; each further line one record, fields
  separated by TAB; a first field "*" marks the record deleted (and is not a value). }
program mdx_oracle;
{$mode objfpc}{$H+}
uses SysUtils, Classes, db, dbf, dbf_common, Variants;

var
  Tbl: TDbf;

procedure Fail(const Msg: string);
begin
  WriteLn(StdErr, 'mdx_oracle: ', Msg);
  Halt(2);
end;

function FieldTypeOf(const T: string): TFieldType;
begin
  case UpCase(T[1]) of
    'C': Result := ftString;
    'N': Result := ftFloat;
    'D': Result := ftDate;
    'L': Result := ftBoolean;
  else
    Fail('unknown field type ' + T); Result := ftString;
  end;
end;

procedure OpenTable(const Path: string; const Mdx: string);
begin
  Tbl := TDbf.Create(nil);
  Tbl.FilePathFull := ExtractFilePath(ExpandFileName(Path));
  Tbl.TableName := ExtractFileName(Path);
  Tbl.ShowDeleted := True;
  Tbl.Exclusive := True;
  Tbl.Open;
  if (Mdx <> '') and (Mdx <> '-') then
    Tbl.OpenIndexFile(Mdx);
end;

procedure SetValue(F: TField; const V: string);
var Y, M, D: Word;
begin
  if V = '' then begin F.Clear; Exit; end;
  case F.DataType of
    ftFloat: F.AsFloat := StrToFloat(V, DefaultFormatSettings);
    ftDate:
      begin
        Y := StrToInt(Copy(V, 1, 4)); M := StrToInt(Copy(V, 5, 2)); D := StrToInt(Copy(V, 7, 2));
        F.AsDateTime := EncodeDate(Y, M, D);
      end;
    ftBoolean: F.AsBoolean := UpCase(V[1]) in ['T', 'Y'];
  else
    F.AsString := V;
  end;
end;

procedure AppendData(Lines: TStringList; First: Integer);
var I, J, Start: Integer; Parts: TStringList; Del: Boolean;
begin
  Parts := TStringList.Create;
  Parts.Delimiter := #9; Parts.StrictDelimiter := True;
  for I := First to Lines.Count - 1 do
  begin
    Parts.DelimitedText := Lines[I];
    Del := (Parts.Count > 0) and (Parts[0] = '*');
    if Del then Start := 1 else Start := 0;
    Tbl.Append;
    for J := Start to Parts.Count - 1 do
      if J - Start < Tbl.FieldCount then
        SetValue(Tbl.Fields[J - Start], Parts[J]);
    Tbl.Post;
    if Del then Tbl.Delete;
  end;
  Parts.Free;
end;

procedure CmdMake(const Path: string; LangId: Integer; const DataFile: string);
var Lines, Specs, S: TStringList; I, Len: Integer;
begin
  Lines := TStringList.Create; Lines.LoadFromFile(DataFile);
  Specs := TStringList.Create; Specs.Delimiter := ' '; Specs.DelimitedText := Lines[0];
  S := TStringList.Create; S.Delimiter := ':'; S.StrictDelimiter := True;
  Tbl := TDbf.Create(nil);
  Tbl.FilePathFull := ExtractFilePath(ExpandFileName(Path));
  Tbl.TableName := ExtractFileName(Path);
  Tbl.TableLevel := 4;
  Tbl.LanguageID := LangId;
  for I := 0 to Specs.Count - 1 do
  begin
    S.DelimitedText := Specs[I];
    Len := 0;
    if S.Count > 2 then Len := StrToInt(S[2]);
    with Tbl.FieldDefs.AddFieldDef do
    begin
      Name := S[0]; DataType := FieldTypeOf(S[1]);
      if DataType in [ftString, ftFloat] then Size := Len;
      if (DataType = ftFloat) and (S.Count > 3) then Precision := StrToInt(S[3]);
    end;
  end;
  Tbl.CreateTable;
  Tbl.Exclusive := True;
  Tbl.Open;
  AppendData(Lines, 1);
  Tbl.Close;
end;

procedure CmdIndex(const Path, Tag, Expr, Opts: string);
var O: TIndexOptions;
begin
  O := [];
  if Pos('u', Opts) > 0 then Include(O, ixUnique);
  if Pos('d', Opts) > 0 then Include(O, ixDescending);
  OpenTable(Path, '');
  Tbl.AddIndex(Tag, Expr, O);
  Tbl.Close;
end;

procedure CmdWalk(const Path, Mdx, Tag: string);
begin
  OpenTable(Path, Mdx);
  Tbl.IndexName := Tag;
  Tbl.First;
  while not Tbl.EOF do begin WriteLn('F ', Tbl.PhysicalRecNo); Tbl.Next; end;
  Tbl.Last;
  while not Tbl.BOF do begin WriteLn('B ', Tbl.PhysicalRecNo); Tbl.Prior; end;
  Tbl.Close;
end;

procedure CmdSeek(const Path, Mdx, Tag: string; FirstKey: Integer);
var I: Integer; K: Variant; Numeric: Boolean;
begin
  OpenTable(Path, Mdx);
  Tbl.IndexName := Tag;
  Numeric := Tbl.IndexFieldNames = '';
  for I := FirstKey to ParamCount do
  begin
    K := ParamStr(I);
    try
      K := StrToFloat(ParamStr(I), DefaultFormatSettings);
    except
      K := ParamStr(I);
    end;
    if (Length(ParamStr(I)) > 0) and (ParamStr(I)[1] = '''') then
      K := Copy(ParamStr(I), 2, Length(ParamStr(I)) - 1);
    if Tbl.SearchKey(K, stGreaterEqual) and not Tbl.EOF then
      WriteLn(Tbl.PhysicalRecNo)
    else
      WriteLn('eof');
  end;
  if Numeric then ;
  Tbl.Close;
end;

procedure CmdAppend(const Path, Mdx, DataFile: string);
var Lines: TStringList;
begin
  Lines := TStringList.Create; Lines.LoadFromFile(DataFile);
  OpenTable(Path, Mdx);
  AppendData(Lines, 0);
  Tbl.Close;
end;

procedure CmdEdit(const Path, Mdx: string; RecNo: Integer; const FieldName, Value: string);
begin
  OpenTable(Path, Mdx);
  Tbl.PhysicalRecNo := RecNo;
  Tbl.Edit;
  SetValue(Tbl.FieldByName(FieldName), Value);
  Tbl.Post;
  Tbl.Close;
end;

var Cmd: string;
begin
  DefaultFormatSettings.DecimalSeparator := '.';
  if ParamCount < 2 then Fail('usage: see the head of mdx_oracle.pas');
  Cmd := ParamStr(1);
  try
    if Cmd = 'make' then CmdMake(ParamStr(2), StrToInt(ParamStr(3)), ParamStr(4))
    else if Cmd = 'index' then CmdIndex(ParamStr(2), ParamStr(3), ParamStr(4), ParamStr(5))
    else if Cmd = 'walk' then CmdWalk(ParamStr(2), ParamStr(3), ParamStr(4))
    else if Cmd = 'seek' then CmdSeek(ParamStr(2), ParamStr(3), ParamStr(4), 5)
    else if Cmd = 'append' then CmdAppend(ParamStr(2), ParamStr(3), ParamStr(4))
    else if Cmd = 'edit' then CmdEdit(ParamStr(2), ParamStr(3), StrToInt(ParamStr(4)), ParamStr(5), ParamStr(6))
    else Fail('unknown command ' + Cmd);
  except
    on E: Exception do Fail(E.ClassName + ': ' + E.Message);
  end;
end.
