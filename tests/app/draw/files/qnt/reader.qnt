<?xml version="1.0" encoding="ISO-8859-1" ?>
<?editor written by hand?>
<Quarnet Type="Overlay" Version="9.9" Unknown="x">
  <DefaultSettings><Folder Name="skipped"/><Symbol/></DefaultSettings>
  <DefaultColors Color="#000000"><Text/></DefaultColors>
  <LimitMapScale MinValue="10000" MaxValue="abc" Other="5">
    <Folder Name="Im Maßstab">
      <Unknown><Folder Name="skipped too"/></Unknown>
      <Symbol Name="Kreis in Metern">
        <SymData Sides="0" Length="2.5m"/>
        <Points><Point X="5300000.5" Y="3500000.25"/></Points>
      </Symbol>
    </Folder>
  </LimitMapScale>
  <Symbol>
    <SymData Sides="-3" Length="7" Unit="px"/>
    <Points><Point Type="1" SubType="3" X="5300001" Y="3500001"/></Points>
  </Symbol>
  <Symbol Name="Vorgaben"/>
  <Symbol isVisible="no">
    <SymData Sides="x" Length="abc" Unit="m"/>
    <LineData Width="500" Style="300" Color="#zz0000"/>
    <FillData Style="7" Color="#00FF00" BackColor="#0000FF"/>
  </Symbol>
  <LineArea Name="Fläche">
    <Points Type="ClosedArea">
      <Point Type="2" X="9.5" Y="48.5"/>
      <Point Type="2" X="9.75" Y="48.5"/>
      <Point Type="2" X="9.625" Y="48.75"/>
    </Points>
    <Unknown/>
  </LineArea>
  <LineArea Name="Linie offen">
    <Points Type="open"><Point Type="3" X="10" Y="50"/><Point Type="0" X="10" Y="50"/><Point Type="3" X="0" Y="50"/></Points>
  </LineArea>
  <BitmapIcon Name="Fehlt">
    <Icon Name="gibt-es-nicht.bmp"/>
  </BitmapIcon>
  <Text Name="Mehrzeilig">
    <TextLines TextPos="rb">
      <TextLine></TextLine>
      <TextLine>erste</TextLine>
      <TextLine></TextLine>
      <TextLine>dritte &amp; letzte</TextLine>
    </TextLines>
    <Font Name="Courier" Size="big" Color="#0000FF" Rotation="900" BackColor=""/>
    <CustomAttributes>
      <Attribute Name="Notiz"><TextLine>a</TextLine><TextLine>b</TextLine></Attribute>
      <Attribute><TextLine>ohne Namen</TextLine></Attribute>
    </CustomAttributes>
  </Text>
  <Text>
    <Font BackColor="#808080"/>
  </Text>
</Quarnet>
